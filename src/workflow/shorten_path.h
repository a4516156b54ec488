#pragma once

#include <QString>

namespace kestrum {

// Fits a file path into maxLength characters for progress and history texts by cutting the
// folder part: the start of the folder, "..", the separator and the whole file name. A path
// that fits is returned unchanged; the file name itself is never cut.
QString ShortenPath(const QString &path, int maxLength);

} // namespace kestrum
