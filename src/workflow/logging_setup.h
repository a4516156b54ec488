#pragma once

#include <QString>

namespace kestrum {

// Name of the logging configuration file, both next to the program and in the user's folder.
inline constexpr char kLoggingConfigurationName[] = "QFKSTM.l4d";

// The user's logging configuration file: QFKSTM.l4d in the local data folder.
QString LoggingConfigurationFile();

// Makes sure the user's logging configuration exists: creates the local data folder and, when
// the file is missing, copies the default one from the program's folder. Logging is a
// diagnostic aid, so every failure here is ignored. Returns the configuration file's path.
QString PrepareLoggingConfiguration(const QString &programFolder);

} // namespace kestrum
