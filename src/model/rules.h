#pragma once

#include "foundation/exceptions.h"
#include "model/base_objects.h"

#include <QString>
#include <QtGlobal>
#include <memory>

namespace kestrum {

// A part of a rule binding was read or set that its kind does not have.
KESTRUM_DECLARE_EXCEPTION(EQFInvalidForBindingType, EQFException)

enum class TRuleBindingKind : quint8 { None = 0, UserType = 1, Column = 2 };

// Where sp_bindrule bound a rule: to a user-defined type, or to a column of a table.
class TQFSQLRuleBinding
{
public:
    TQFSQLRuleBinding() = default;
    static TQFSQLRuleBinding ForType(const TQFSQLObjectName &typeName);
    static TQFSQLRuleBinding ForColumn(const TQFSQLObjectName &tableName, const QString &columnName);

    TRuleBindingKind Kind() const { return m_kind; }
    void SetKind(TRuleBindingKind kind) { m_kind = kind; }

    // Each raises EQFInvalidForBindingType when the binding's kind has no such part.
    const TQFSQLObjectName &TypeName() const;
    const TQFSQLObjectName &TableName() const;
    QString ColumnName() const;
    void SetTypeName(const TQFSQLObjectName &name);
    void SetTableName(const TQFSQLObjectName &name);
    void SetColumnName(const QString &name);

    // Same kind and target: the type names, or the table names and the column names (case
    // ignored). Raises EQFInternalError for a binding of neither kind.
    bool Equals(const TQFSQLRuleBinding &other) const;

private:
    int ordinal() const { return int(m_kind); }

    TRuleBindingKind m_kind = TRuleBindingKind::None;
    TQFSQLObjectName m_typeName;
    TQFSQLObjectName m_tableName;
    QString m_columnName;
};

// A rule (CREATE RULE) with the places it is bound to.
class TQFSQLRule : public TQFSQLBaseObject
{
public:
    using TQFSQLBaseObject::TQFSQLBaseObject;

    QString RuleText;
    TQFOwnedList<TQFSQLRuleBinding> Bindings;

    std::unique_ptr<TQFSQLObjectWithProperties> Clone() const override;
    void Assign(const TQFSQLObjectWithProperties &source) override;

    // The first binding that Equals the given one, or none.
    TQFSQLRuleBinding *FindBinding(const TQFSQLRuleBinding &binding) const;
};

} // namespace kestrum
