#pragma once

#include <QString>

namespace kestrum {

// The path as the file system resolves it: absolute, "." and ".." removed, and every link on
// the way followed, also when the file itself does not exist yet (its folder is resolved
// then). Relative paths are taken from the current folder.
QString ResolvedFilePath(const QString &path);

// Whether two paths name the same file: the same resolved path, or, for two files that
// exist, the same file under two names (a hard link).
bool SameFile(const QString &a, const QString &b);

} // namespace kestrum
