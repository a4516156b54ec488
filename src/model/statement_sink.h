#pragma once

#include <QString>
#include <QtGlobal>

namespace kestrum {

// The kind of a change-script statement. The kinds steer which statements a generator copies
// (drops apart from creates) and nothing else.
enum class TSQLStatementKind : quint8 {
    skCreateObject = 0,
    skCreateSubObject = 1,
    skDropObject = 2,
    skDropSubObject = 3,
    skExtendedProperty = 4,
    skAddColumn = 5,
    skCreateTempTable = 6,
    skCopyData = 7,
    skReplaceTable = 8,
    skSetOption = 9,
};

// Where model objects put the statements they render. The change-script statement list
// implements it; the model only appends and clears.
class TQFSQLStatementSink
{
public:
    virtual ~TQFSQLStatementSink() = default;
    virtual void Clear() = 0;
    // Appends one statement and returns its index.
    virtual int Add(const QString &text, TSQLStatementKind kind) = 0;
};

} // namespace kestrum
