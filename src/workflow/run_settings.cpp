/*
 * Collects the script files of the first recorded comparison and deletes them from disk only if
 * deletion on exit was asked for.
 */
#include "workflow/run_settings.h"

#include <QFile>

namespace kestrum {

void CommandLineSettings::RecordCommandLineScripts(const QString &sourceScript, const QString &targetScript)
{
    if (m_scriptsRecorded)
        return;
    m_scriptsRecorded = true;
    for (const QString &file : {sourceScript, targetScript}) {
        // A script compared with itself is listed once, so it is removed once.
        if (!file.isEmpty() && !m_scriptsToDelete.contains(file))
            m_scriptsToDelete.append(file);
    }
}

void DeleteCommandLineScripts(const CommandLineSettings &settings)
{
    if (!settings.DeleteScriptsOnExit)
        return;
    for (const QString &file : settings.ScriptsToDeleteOnExit())
        QFile::remove(file);
}

} // namespace kestrum
