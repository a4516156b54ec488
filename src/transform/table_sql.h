#pragma once

#include "foundation/exceptions.h"
#include "model/sql_field.h"
#include "model/sql_type.h"
#include "transform/transform_errors.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// The SQL texts of one table that the table transformation puts together: the table
// definition, column definitions, the data copy of a rebuild with its type conversions, and
// full-text index statements. Plain texts; statement lists are filled by table_transform.
namespace kestrum {

class TQFSQLField;
class TQFSQLFullTextIndex;
class TQFSQLTable;
class TQFSQLType;
class TSQLScripter;


// The nullability a column really has: a column of the primary key or an IDENTITY column whose
// nullability the script left unstated is NOT NULL (the server would otherwise apply
// ANSI_NULL_DFLT_ON and refuse the key).
TNullability EffectiveNullability(const TQFSQLField &column);

// A default value as it is written into SQL: as stored, a date or time between single quotes.
QString DefaultValueSQL(const QVariant &value);
// The default value without enclosing parentheses, as written after DEFAULT in a column
// definition: "((0))" gives "0". Only parentheses that enclose the whole value are removed,
// and an expression that is more than one term keeps one pair ("(1)+(2)" stays as it is).
QString DefaultValueWithoutParentheses(const QString &value);
// A working default as an SQL literal: strings as stored (quotes doubled when typed), numbers
// with "." as decimal point, dates and times as ISO 8601 between quotes.
QString WorkingDefaultSQL(const QVariant &value);

// The type of a column for CREATE TABLE and conversions: a user-defined type's owner and name
// quoted as an object name, a built-in type by its name, then a space and the size part when
// there is one.
QString ColumnTypeSQL(const TQFSQLType &column, const TSQLScripter &scripter);

// One column in CREATE TABLE or ALTER TABLE ADD: the quoted name, then for a computed column
// " AS " and the expression (with PERSISTED / NOT PERSISTED); otherwise the type, the xml
// content kind and schema collection, FILESTREAM, COLLATE, ROWGUIDCOL, IDENTITY with its seed
// and increment, NOT FOR REPLICATION, the nullability (EffectiveNullability) and, with
// withUnnamedDefault, " DEFAULT " with the value of an unnamed default.
QString GetColumnDefinition(const TQFSQLField &column, const TSQLScripter &scripter, bool withUnnamedDefault);

// The definition of a table, each statement's first line holding the placeholder "%s" for the
// table's name (FormatTableLines puts a name there).
struct TCreateTableLines
{
    // "CREATE TABLE %s", the columns and unnamed check constraints, and the filegroup line
    // when both filegroup options are on.
    QStringList Definition;
    // "ALTER TABLE %s ADD" and one line per named default constraint; empty without any.
    QStringList DefaultConstraints;
    bool HasIdentity = false;
};
TCreateTableLines GetCreateTableLines(const TQFSQLTable &table, const TSQLScripter &scripter);
// The lines joined with CR LF, "%s" of the first line replaced by name. The other lines stay
// exactly as they are, whatever they hold.
QString FormatTableLines(const QStringList &lines, const QString &name);

// The columns a data copy fills and how (GetCopyDataSQL). Every column of the source that is
// neither computed nor a timestamp nor a new IDENTITY column is filled.
struct TCopyDataSQL
{
    // The INSERT ... SELECT statement, not yet doubled for EXEC.
    QString Statement;
    // The columns present in both tables, copied from the old table.
    QStringList CopiedColumns;
    // Some column changes type in a way that may fail or lose data.
    bool ConversionWarning = false;
};
// "INSERT INTO tempName (columns) SELECT expressions FROM tableName TABLOCKX". A column of the
// old table is copied by name, or converted (CAST, CONVERT on 6.5) when its type changes; a new
// NOT NULL column takes its default or working default (EQFCopyOperation when it has neither),
// a new nullable column NULL.
TCopyDataSQL GetCopyDataSQL(const TQFSQLTable &source, const TQFSQLTable &target, const TSQLScripter &scripter,
                            const QString &tableName, const QString &tempName);

// Some column present in both tables changes type in a way that may fail or lose data (the
// conversion warning of GetCopyDataSQL, without building the statement).
bool CopyNeedsConversionWarning(const TQFSQLTable &source, const TQFSQLTable &target);

// The conversion family of a type code: 0 character, 1 numeric, 2 large text, 3 binary,
// 4 date and time, 5 other, 6 user type.
int ConversionFamily(TSQLFieldType code);
// The conversion from the type of from (the existing column) to the type of to (the new
// column) cannot fail by the family rules: equal types; uniqueidentifier and character types;
// user types of the same name; character and numeric, character and large text, anything from
// or to date and time; any two of the same family.
bool IsConversionSafe(const TQFSQLType &from, const TQFSQLType &to);
// The conversion keeps every value whole: no shorter length, no Unicode to 8-bit, no large
// text into a limited length, no fraction or range cut off a number (float or money to an
// integer, a smaller integer, a smaller decimal scale or precision, float to real), no
// precision cut off a date and time (datetime to smalldatetime).
bool IsConversionLossless(const TQFSQLType &from, const TQFSQLType &to);

// A string literal placed between prefix and suffix. With a line-length limit (at least 80) a
// literal that does not fit is cut into pieces joined with "+" on lines of at most the limit;
// a cut never falls between the two quotes of a doubled quote, so every piece is a literal
// of its own.
QString WrapStringLiteral(const QString &literal, const QString &prefix, const QString &suffix, bool useLimit,
                          int limit);

// "CREATE FULLTEXT INDEX ON table (columns) KEY INDEX key ON catalog WITH (...)".
QString GetFullTextIndexCreateSQL(const TQFSQLFullTextIndex &index, const TQFSQLTable &table,
                                  const TSQLScripter &scripter);
// "DROP FULLTEXT INDEX ON table".
QString GetFullTextIndexDropSQL(const TQFSQLTable &table, const TSQLScripter &scripter);

} // namespace kestrum
