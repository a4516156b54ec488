#pragma once

#include "model/base_objects.h"
#include "model/column_refs.h"

#include <QString>
#include <memory>

namespace kestrum {

// A bound default (CREATE DEFAULT) with the places sp_bindefault bound it to.
class TQFSQLDefault : public TQFSQLBaseObject
{
public:
    using TQFSQLBaseObject::TQFSQLBaseObject;

    TQFOwnedList<TQFSQLTableColumnRef> ColumnBindings;
    TQFOwnedList<TQFSQLUDDTRef> TypeBindings;
    // The value; without its quotes when it was a string literal (IsString).
    QString ValueText;
    bool IsString = false;

    std::unique_ptr<TQFSQLObjectWithProperties> Clone() const override;
    void Assign(const TQFSQLObjectWithProperties &source) override;

    // Stores the value: a string literal ('…' or N'…') as its inner text with doubled quotes
    // undone (IsString set), anything else as written.
    void SetValue(const QString &text);
    // The value for a change script: a string as a literal again (N'…' when it holds a
    // character above U+00FF), anything else as stored.
    QString ValueSQL() const;
};

} // namespace kestrum
