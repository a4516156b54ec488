#pragma once

#include "model/sql_constraint.h"
#include "model/statement_sink.h"

#include <QString>

namespace kestrum {

class TQFSQLTableViewBase;
class TSQLScripter;

// A constraint as the reader creates it, with its T-SQL for change scripts. The owner passed
// to the rendering operations is the table or view the constraint belongs to.
class TDBConstraint : public TQFSQLConstraint
{
public:
    using TQFSQLConstraint::TQFSQLConstraint;

    std::unique_ptr<TQFSQLObjectWithProperties> Clone() const override;

    // The name given to a constraint the script left unnamed: PK_U_, UC_U_, IX_U_, DF_U_ or
    // CK_U_ with table_column (the column only when there is exactly one key column),
    // FK_U_ with table_referencedtable_column (NO_TABLE without a referenced table), and
    // ZZ_U_ with a checksum of the column names for any other kind.
    QString GenerateName(const QString &tableName) const;

    // Clears statements, then adds the statement that drops this constraint or index.
    virtual void DropSQL(const TQFSQLTableViewBase &owner, const TSQLScripter &scripter,
                         TQFSQLStatementSink &statements) const;
    // Adds the statement that creates this constraint or index.
    virtual void CreateSQL(const TQFSQLTableViewBase &owner, const TSQLScripter &scripter,
                           TQFSQLStatementSink &statements) const;

    // "UNIQUE " / "PRIMARY KEY " / "PRIMARY ", then "XML " or "CLUSTERED " / "NONCLUSTERED ".
    QString KeyTypeSQL() const;
    // "(columns)" followed by INCLUDE, USING XML INDEX, WITH options and ON filegroup as set.
    QString ColumnListSQL(const TSQLScripter &scripter) const;
    // The WITH options: "(A = v,B = ON)" when any option has a value, else "A,B" (the older
    // syntax); empty when there are none.
    QString WithOptionsSQL() const;
    // The constraint after ADD CONSTRAINT: quoted name and definition.
    QString ConstraintSQL(const TSQLScripter &scripter) const;
    // The index after CREATE: "[UNIQUE ]CLUSTERED INDEX name ON owner (columns) ...".
    QString IndexSQL(const TQFSQLTableViewBase &owner, const TSQLScripter &scripter) const;
    // "ON DELETE action ON UPDATE action" for the actions that are set.
    QString CascadeSQL() const;

private:
    QString quotedColumns(const TSQLScripter &scripter, const TQFSQLKeyColumnList &columns,
                          bool withOrder) const;
};

} // namespace kestrum
