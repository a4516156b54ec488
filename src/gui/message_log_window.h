#pragma once

#include "workflow/message_log.h"

#include <QDialog>
#include <functional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace kestrum {

// The messages a script parse produced, one per row, with the script they belong to. The
// user saves them to a file or opens the script at a message's line.
class TfrmMessageLog : public QDialog
{
    Q_OBJECT

public:
    // Opens the script at a line with the given caption; set by the main window, which knows the
    // configured editor.
    using ScriptOpener = std::function<void(const QString &scriptFile, int line, const QString &caption)>;

    explicit TfrmMessageLog(QWidget *parent = nullptr);

    void Clear();
    void Append(const TMessageLogEntry &entry);
    // Clears the log, fills it with the messages of scriptFile and shows it; nothing happens
    // for an empty list.
    void ShowParseMessages(const std::vector<TMessageLogEntry> &messages, const QString &scriptFile);

    void SetScriptOpener(ScriptOpener opener) { m_opener = std::move(opener); }
    // Double-click opens the script only when the editor takes a line number.
    void SetDoubleClickOpens(bool on) { m_doubleClickOpens = on; }

    int MessageCount() const { return int(m_entries.size()); }
    const std::vector<TMessageLogEntry> &Entries() const { return m_entries; }
    const QString &ScriptFile() const { return m_scriptFile; }
    QTableWidget *Grid() const { return m_grid; }

    void SaveTo(const QString &fileName);
    void ViewSelected();
    void CopySelected();

private:
    void refreshCaption();
    void save();

    std::vector<TMessageLogEntry> m_entries;
    QString m_scriptFile;
    ScriptOpener m_opener;
    bool m_doubleClickOpens = false;
    QTableWidget *m_grid = nullptr;
    QPushButton *m_copy = nullptr;
};

// The objects the last parse left out because of the project's include and exclude lists.
class TfrmObjectsExcluded : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmObjectsExcluded(QWidget *parent = nullptr);
    void SetNames(QStringList names);
    QStringList Names() const;

private:
    QListWidget *m_list = nullptr;
};

} // namespace kestrum
