#include "workflow/batch_errors_file.h"

#include "foundation/text_file.h"

namespace kestrum {

QString BatchErrorsFile::HeaderLine(const QDateTime &now)
{
    return QStringLiteral("Error Output File - ") + now.toString(QStringLiteral("yyyy/MM/dd hh:mm"));
}

void BatchErrorsFile::Create(const QDateTime &now)
{
    TQFTextFile file(m_fileName);
    file.SetUnicode(false);
    file.OpenWrite();
    file.WriteLn(HeaderLine(now));
    file.WriteLn();
    file.Close();
    m_created = true;
}

namespace {

void appendToFile(const QString &fileName, const QStringList &lines, bool emptyLineAfter)
{
    TQFTextFile file(fileName);
    file.OpenAppend();
    for (const QString &line : lines)
        file.WriteLn(line);
    if (emptyLineAfter)
        file.WriteLn();
    file.Close();
}

} // namespace

void BatchErrorsFile::AppendLines(const QStringList &lines)
{
    appendToFile(m_fileName, lines, false);
}

void BatchErrorsFile::AppendBlock(const QStringList &lines)
{
    appendToFile(m_fileName, lines, true);
}

} // namespace kestrum
