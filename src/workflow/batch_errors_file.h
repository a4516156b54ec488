#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kestrum {

// The errors file of a batch run: an ANSI text file created anew with a dated header, to which
// the run appends what went wrong. Each append opens and closes the file, so that whatever was
// written survives a run that ends abruptly.
class BatchErrorsFile
{
public:
    explicit BatchErrorsFile(QString fileName) : m_fileName(std::move(fileName)) {}

    const QString &FileName() const { return m_fileName; }
    bool IsCreated() const { return m_created; }

    // "Error Output File - yyyy/MM/dd hh:mm" and an empty line. Raises EInOutError on failure.
    void Create(const QDateTime &now = QDateTime::currentDateTime());
    void AppendLines(const QStringList &lines);
    // The lines, then an empty line.
    void AppendBlock(const QStringList &lines);
    // A line such as "Error During Comparison: " + message, then an empty line.
    void AppendError(const QString &prefix, const QString &message) { AppendBlock({prefix + message}); }

    static QString HeaderLine(const QDateTime &now);

private:
    QString m_fileName;
    bool m_created = false;
};

} // namespace kestrum
