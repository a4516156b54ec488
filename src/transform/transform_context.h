#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace kestrum {

class TCompareTreeNode;
class TDBStructure;
class TDBStructureCompare;
class TSQLScripter;
class TQFSQLField;
class TQFSQLTable;
class TDBConstraint;
class TWorkingDefaultsGrid;
struct TAppOptions;

// The project's and the options' settings a change script follows.
struct TTransformOptions
{
    // The project's transform option: a table rebuild does not copy the data.
    bool DoNotPreserveData = false;
    // Long string literals (a rebuild's copy statement) are split over lines of at most this
    // many characters; 0 leaves them on one line.
    int LineLengthLimit = 0;
    // The script is read back, not run: a key written without a name is dropped by a plain
    // DROP CONSTRAINT under the stand-in name the reader gave it, which the reader follows,
    // instead of by the name the server gave it, looked up when the script runs (run through
    // EXEC, which no reader can follow).
    bool StandInNamesForLookupDrops = false;
};

// Asks for the values of columns that need one (a new NOT NULL column without default): the
// grid (working_defaults.h) holds one row per column; the window shows the working-defaults
// form, the batch run fills in automatic defaults. Returns false when the user declined; the
// generation then ends.
using TWorkingDefaultsRequest = std::function<bool(TWorkingDefaultsGrid &grid)>;

// Everything one generation run reads besides the node.
struct TTransformContext
{
    // The two structures of the comparison (the root node's record names them too).
    const TDBStructure *Source = nullptr;
    const TDBStructure *Target = nullptr;
    // Quotes names and writes literals for the target's server version.
    const TSQLScripter *Scripter = nullptr;
    TTransformOptions Options;
    // The options the comparison ran with (a table's constraints are compared again as it
    // did); absent: the built-in options.
    const TAppOptions *CompareOptions = nullptr;
    // The root of the tree that holds every node (the window may show a filtered copy): the
    // triggers of rebuilt tables are looked up there. Absent: the root above the node.
    const TCompareTreeNode *WorkingRoot = nullptr;
    // The comparison of the database-level settings (full-text catalogs). Absent: compared
    // from the two structures when the full script needs it.
    const TDBStructureCompare *DatabaseLevel = nullptr;
    TWorkingDefaultsRequest WorkingDefaults;
    // Diagnostic lines (the debug log).
    std::function<void(const QString &line)> Log;
    // What the user should know about the script (an unresolved reference, ...).
    std::function<void(const QString &text)> Warning;

    void log(const QString &line) const
    {
        if (Log)
            Log(line);
    }
    void warn(const QString &text) const
    {
        if (Warning)
            Warning(text);
    }
};

// A foreign key of some table, as the tables passes hand them to the table generator: the
// pairs the caller drops and re-creates itself, so that the table's own statements leave them
// alone.
struct TForeignKeyRef
{
    const TQFSQLTable *Table = nullptr;
    const TDBConstraint *Constraint = nullptr;
};
using TForeignKeyList = std::vector<TForeignKeyRef>;

} // namespace kestrum
