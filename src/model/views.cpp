#include "model/views.h"

#include "model/model_text.h"

namespace kestrum {

std::unique_ptr<TQFSQLObjectWithProperties> TQFSQLView::Clone() const
{
    return std::make_unique<TQFSQLView>(*this);
}

void TQFSQLView::Assign(const TQFSQLObjectWithProperties &source)
{
    TQFSQLTableViewBase::Assign(source);
    if (auto view = dynamic_cast<const TQFSQLView *>(&source); view && view != this) {
        m_tableHint = view->m_tableHint;
        SQLText = view->SQLText;
        StatementText = view->StatementText;
        TableRefs = view->TableRefs;
        HasCheckOption = view->HasCheckOption;
        CTE = view->CTE;
        m_attributes = view->m_attributes;
    }
}

void TQFSQLView::AssignFrom(const TQFSQLTableViewBase &other)
{
    TQFSQLTableViewBase::AssignFrom(other);
    if (auto view = dynamic_cast<const TQFSQLView *>(&other); view && view != this) {
        m_tableHint = view->m_tableHint;
        SQLText = view->SQLText;
        StatementText = view->StatementText;
        TableRefs = view->TableRefs;
        CTE = view->CTE;
    }
}

void TQFSQLView::SetTableHint(const QString &hint)
{
    if (hint.isEmpty())
        m_tableHint.Reset();
    else
        m_tableHint.Ensure() = hint;
}

TQFSQLAliasedTableRef *TQFSQLView::AddTableRef(const TQFSQLObjectName &tableName, const QString &alias)
{
    if (CTE && !CTE->Name.isEmpty() && tableName.Owner.isEmpty() && tableName.Database().isEmpty()
        && tableName.Server().isEmpty() && SameText(tableName.Name, CTE->Name))
        return nullptr;
    return TableRefs.Add(std::make_unique<TQFSQLAliasedTableRef>(tableName, alias));
}

bool TQFSQLView::Reads(const TQFSQLObjectName &name) const
{
    for (const auto &ref : TableRefs)
        if (ref->TableName.Equals(name))
            return true;
    return false;
}

} // namespace kestrum
