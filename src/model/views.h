#pragma once

#include "model/sql_text.h"
#include "model/table_view_base.h"
#include "model/view_parts.h"

#include <QString>
#include <QtGlobal>
#include <memory>

namespace kestrum {

// View attributes of WITH; Unrecognised marks an attribute the reader did not know.
enum class TViewAttribute : quint8 { Unrecognised = 0, Encryption = 1, SchemaBinding = 2, ViewMetadata = 3 };

// A view. Its constraints are the indexes created on it.
class TQFSQLView : public TQFSQLTableViewBase
{
public:
    TQFSQLView() = default;
    explicit TQFSQLView(const TQFSQLObjectName &name) : TQFSQLTableViewBase(name) {}

    // A table hint of the view's FROM clause, WITH (…); empty when there is none.
    const QString &TableHint() const { return m_tableHint ? *m_tableHint : EmptyText(); }
    void SetTableHint(const QString &hint);
    // The view's text as parsed; what the comparison compares. Kept packed like the statement
    // texts: it is nearly as long as the statement.
    TSQLText SQLText;
    // The whole batch that created the view.
    TSQLText StatementText;
    // Every table or view reference of the query as it stands (a table read under two aliases
    // gives two entries); references to the view's own common table expression are left out.
    TQFOwnedList<TQFSQLAliasedTableRef> TableRefs;
    // The common table expression of the query; may be absent.
    TQFOwned<TQFSQLCTE> CTE;
    bool HasCheckOption = false;

    bool HasAttribute(TViewAttribute attribute) const { return (m_attributes & bit(attribute)) != 0; }
    void IncludeAttribute(TViewAttribute attribute) { m_attributes |= bit(attribute); }
    void ExcludeAttribute(TViewAttribute attribute) { m_attributes &= quint8(~bit(attribute)); }
    bool IsEncrypted() const { return HasAttribute(TViewAttribute::Encryption); }

    std::unique_ptr<TQFSQLObjectWithProperties> Clone() const override;
    void Assign(const TQFSQLObjectWithProperties &source) override;
    QString ObjectTypeKeyword() const override { return QStringLiteral("VIEW"); }
    // Adds copies of other's constraints; from another view also takes its texts, table
    // references and common table expression.
    void AssignFrom(const TQFSQLTableViewBase &other) override;

    // Appends a reference unless it names the view's own common table expression (a CTE
    // reference is not a table the view depends on). Returns the reference added, or null.
    TQFSQLAliasedTableRef *AddTableRef(const TQFSQLObjectName &tableName, const QString &alias);
    // The view reads a table or view of that name (owner-tolerant, case ignored).
    bool Reads(const TQFSQLObjectName &name) const;

private:
    static quint8 bit(TViewAttribute attribute) { return quint8(1u << quint8(attribute)); }

    // Beside HasCheckOption, in one word.
    quint8 m_attributes = 0;
    // Held apart: hardly a view of a script gives a hint.
    TQFOwned<QString> m_tableHint;
};

} // namespace kestrum
