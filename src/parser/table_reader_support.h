#pragma once

// Small pieces shared by the readers of tables, columns, constraints and indexes. They use
// only the public reading interface of the statement reader.

#include "parser/keyword_match.h"
#include "parser/sql_parser.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

namespace kestrum {

class TQFSQLBaseObject;
class TQFSQLTableViewBase;
class TQFSQLKeyColumnList;

namespace tablereader {

// Digits, optionally after one minus sign.
bool IsInteger(QStringView text);

// Consumes a parenthesised group, nested groups and string literals included, when the next
// token is "("; returns the text read (tokens joined with a blank where whitespace stood).
QString SkipParenthesisedGroup(TDBSQLParser &parser);

// Reads "(" name [ASC|DESC] {"," name [ASC|DESC]} ")" after the "(" has been consumed, into
// columns. On a separator that is neither "," nor ")" the message is logged (with the token
// in place of %1) and false is returned; the token is left unread.
bool ReadKeyColumns(TDBSQLParser &parser, TQFSQLKeyColumnList &columns,
                    const QString &badSeparatorMessage, bool withSortOrder = true);

// Attaches a constraint or index to its table or view. An unnamed constraint whose generated
// name is taken already gets "_2", "_3", ... so that two unnamed checks of one table stay two;
// a name written twice by the script keeps the first and logs a warning.
TDBConstraint *AttachConstraint(TDBSQLParser &parser, TQFSQLTableViewBase &owner,
                                std::unique_ptr<TDBConstraint> constraint);

// Appends the statement read so far to the supplemental text of the operation that created
// the object (later ALTER TABLE, CREATE INDEX and full-text statements on a table).
void AppendToCreatingOperation(TDBSQLParser &parser, const TQFSQLBaseObject &object);

// Drops the marks that a reader interrupted by an exception left behind, so that the line
// buffer does not keep growing for the rest of the script.
class MarkGuard
{
public:
    explicit MarkGuard(TDBSQLParser &parser) : m_parser(parser), m_depth(parser.MarkDepth()) {}
    void Restore()
    {
        while (m_parser.MarkDepth() > m_depth)
            m_parser.ForgetIndex();
    }

private:
    TDBSQLParser &m_parser;
    int m_depth;
};

// The columns and inline constraints of one column definition (see create_table.cpp).
void ReadColumnDefinition(TDBSQLParser &parser, const TQFSQLObjectName &tableName, TQFSQLField &column,
                          std::vector<std::unique_ptr<TDBConstraint>> &constraints);

} // namespace tablereader
} // namespace kestrum
