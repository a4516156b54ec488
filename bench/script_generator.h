#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace kestrum::bench {

// Options of a generated creation script. The same options and seed always give the same
// bytes, so figures from different runs and machines compare.
struct ScriptGeneratorOptions
{
    // Size to reach: objects are written until the script is at least this long.
    qint64 targetBytes = 50LL * 1024 * 1024;
    std::uint64_t seed = 1;
    // UTF-16 LE with FF FE (as SQL Server Management Studio saves by default), else
    // Windows-1252.
    bool utf16 = false;
    // Share of lines that end with a lone LF instead of CR LF (scripts that passed through
    // tools with Unix line ends).
    double lfOnlyShare = 0.05;
    // "IF NOT EXISTS (SELECT * FROM sys.objects ...)" around every statement.
    bool existenceWrappers = true;
    // Views and procedures inside "EXEC dbo.sp_executesql @statement = N'...'" (as scripted
    // with existence tests); else plain CREATE statements in their own batch.
    bool routinesInStrings = true;
    bool extendedProperties = true;
    bool views = true;
    bool procedures = true;
    // The forms below are off by default so that the default script stays byte for byte
    // what earlier figures were measured on.
    // Scalar functions and DML triggers (beside views and procedures, in the same style).
    bool functions = false;
    bool triggers = false;
    // "IF EXISTS (...) DROP ..." before every object (drop-and-create scripts), and the
    // foreign keys dropped through "ALTER TABLE ... DROP CONSTRAINT".
    bool dropStatements = false;
    // "IF NOT EXISTS (SELECT * FROM sys.fn_listextendedproperty(...))" around every extended
    // property (only with existenceWrappers).
    bool wrapExtendedProperties = false;
    // Stop after this many tables even below targetBytes (0: the size alone decides).
    int maxTables = 0;
    // Columns per table, drawn evenly from this range.
    int minColumns = 4;
    int maxColumns = 24;
    // One table in this many gets a description with a character outside Windows-1252
    // (only in UTF-16 scripts; 0: never).
    int unicodeEvery = 50;
    QString schema = QStringLiteral("dbo");
};

struct GeneratedScriptStats
{
    qint64 bytes = 0;
    qint64 lines = 0;
    int batches = 0;
    int tables = 0;
    int indexes = 0;
    int foreignKeys = 0;
    int views = 0;
    int procedures = 0;
    int functions = 0;
    int triggers = 0;
    int drops = 0;
    int extendedProperties = 0;
};

// Writes large creation scripts in the style of SQL Server's scripting tools: tables with
// columns, defaults, keys, checks and indexes, foreign keys, existence-test wrappers,
// extended properties, views and procedures with comments and string literals, GO batches.
class ScriptGenerator
{
public:
    explicit ScriptGenerator(ScriptGeneratorOptions options = {});

    // Writes the script to a file; throws EInOutError when it cannot be written.
    GeneratedScriptStats WriteFile(const QString &path) const;
    // The script as file bytes (for small sizes).
    QByteArray Generate(GeneratedScriptStats *stats = nullptr) const;

private:
    ScriptGeneratorOptions m_options;
};

} // namespace kestrum::bench
