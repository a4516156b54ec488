#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kestrum {

// The errors file of a batch run: a dated header, then what went wrong, side by side.
//
// The lines are kept until the run ends and then written whole through a temporary file that
// replaces the errors file only once every byte is on disk (Commit), so that no run leaves a
// cut-off errors file that looks complete, and two runs never mix their lines. Every line is
// written with its control characters escaped (EscapeControlCharacters), so that a name read
// from a script cannot start a line of its own. The file is Windows-1252 text unless a line
// holds a character that Windows-1252 cannot hold; it is then UTF-16.
class BatchErrorsFile
{
public:
    explicit BatchErrorsFile(QString fileName) : m_fileName(std::move(fileName)) {}

    const QString &FileName() const { return m_fileName; }
    bool IsCreated() const { return m_created; }

    // Starts the file: "Error Output File - yyyy/MM/dd hh:mm" and an empty line. Checks that
    // the file can be written (raises EInOutError when its folder cannot take it).
    void Create(const QDateTime &now = QDateTime::currentDateTime());
    void AppendLines(const QStringList &lines);
    // The lines, then an empty line.
    void AppendBlock(const QStringList &lines);
    // A line such as "Error During Comparison: " + message, then an empty line.
    void AppendError(const QString &prefix, const QString &message) { AppendBlock({prefix + message}); }
    // Writes the file. Raises EInOutError when it cannot be written whole.
    void Commit();

    const QStringList &Lines() const { return m_lines; }
    static QString HeaderLine(const QDateTime &now);

private:
    QString m_fileName;
    QStringList m_lines;
    bool m_created = false;
};

} // namespace kestrum
