#include "workflow/batch_errors_file.h"

#include "foundation/safe_text_file.h"

namespace kestrum {

QString BatchErrorsFile::HeaderLine(const QDateTime &now)
{
    return QStringLiteral("Error Output File - ") + now.toString(QStringLiteral("yyyy/MM/dd hh:mm"));
}

void BatchErrorsFile::Create(const QDateTime &now)
{
    // Nothing is written yet, but a folder that cannot take the file fails the run now, not
    // after the comparison.
    TQFSafeTextFile probe(m_fileName);
    probe.Open();
    probe.Cancel();
    m_lines = {HeaderLine(now), QString()};
    m_created = true;
}

void BatchErrorsFile::AppendLines(const QStringList &lines)
{
    for (const QString &line : lines)
        m_lines.append(EscapeControlCharacters(line));
}

void BatchErrorsFile::AppendBlock(const QStringList &lines)
{
    AppendLines(lines);
    m_lines.append(QString());
}

void BatchErrorsFile::Commit()
{
    bool unicode = false;
    for (const QString &line : std::as_const(m_lines))
        unicode = unicode || !FitsAnsi(line);
    TQFSafeTextFile file(m_fileName);
    file.Open();
    file.SetUnicode(unicode);
    for (const QString &line : std::as_const(m_lines))
        file.WriteLn(line);
    file.Commit();
}

} // namespace kestrum
