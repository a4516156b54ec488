#pragma once

#include "model/sql_field.h"
#include "model/sql_index.h"
#include "model/table_view_base.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace kestrum {

class TQFSQLConstraint;

// A table: columns in column order, constraints and indexes (base class), the full-text
// index, and the filegroups it was created on.
class TQFSQLTable : public TQFSQLTableViewBase
{
public:
    QString FileGroup;
    QString TextImageFileGroup;
    QString FileStreamFileGroup;
    // The column of ON partition_scheme (column); FileGroup then holds the scheme.
    QString PartitionColumn;

    TQFSQLTable() = default;
    explicit TQFSQLTable(const TQFSQLObjectName &name) : TQFSQLTableViewBase(name) {}
    TQFSQLTable(const TQFSQLTable &other);
    TQFSQLTable &operator=(const TQFSQLTable &other);

    std::unique_ptr<TQFSQLObjectWithProperties> Clone() const override;
    void Assign(const TQFSQLObjectWithProperties &source) override;
    QString ObjectTypeKeyword() const override { return QStringLiteral("TABLE"); }
    // Adds copies of other's constraints, columns and indexes and takes its filegroups.
    void AssignFrom(const TQFSQLTableViewBase &other) override;

    // Columns.
    const TQFOwnedList<TQFSQLField> &Fields() const { return m_fields; }
    TQFSQLField *AddField(std::unique_ptr<TQFSQLField> field);
    int FieldCount() const { return m_fields.Count(); }
    TQFSQLField *FieldAt(int index) const { return m_fields.At(index); }
    // The first column whose name equals name without regard to case, or none.
    TQFSQLField *FieldByName(const QString &name) const;
    std::unique_ptr<TQFSQLField> TakeField(int index);
    // Gives back the room kept for columns and constraints not yet added, once the
    // definition is read.
    void SqueezeLists()
    {
        m_fields.Squeeze();
        SqueezeConstraints();
    }
    // Gives the column (one of this table's) a new name; lookups find it under that name.
    void RenameField(TQFSQLField &field, const QString &name)
    {
        field.Name = name;
        m_fieldIndex.reset();
    }

    // Indexes held apart from the constraints (the full-text index).
    const TQFOwnedList<TQFSQLIndex> &Indexes() const { return m_indexes; }
    TQFSQLIndex *AddIndex(std::unique_ptr<TQFSQLIndex> index) { return m_indexes.Add(std::move(index)); }
    int IndexCount() const { return m_indexes.Count(); }
    TQFSQLIndex *IndexAt(int index) const { return m_indexes.At(index); }
    std::unique_ptr<TQFSQLIndex> TakeIndex(int index) { return m_indexes.Take(index); }

    // Applies a default constraint to its column: the column takes the constraint's name and
    // value and no longer counts as an inline default. Raises EQFInternalError for another
    // kind of constraint or a column the table does not have.
    void AddDefaultConstraint(const TQFSQLConstraint &constraint);

    // Every column of other is found by name in this table with an equal type.
    bool SameFields(const TQFSQLTable &other) const;
    // Adds the functions called by the computed columns.
    void ComputedColumnReferences(QStringList &list) const;

    // The source columns that need a value when target is made like source: a column new to
    // the target that is an identity column, or NOT NULL without a default value or working
    // default; a column the target has that becomes NOT NULL (not identity) without either.
    // target may be absent (a new table).
    static void FieldsNeedingValues(const TQFSQLTable &source, const TQFSQLTable *target,
                                    std::vector<TQFSQLField *> &list);
    // Every source column with a working default, paired with the target column of the same
    // name (or null).
    static void FieldsWithWorkingDefaults(const TQFSQLTable &source, const TQFSQLTable *target,
                                          std::vector<std::pair<TQFSQLField *, TQFSQLField *>> &list);

private:
    void addToIndex(int position) const;

    TQFOwnedList<TQFSQLField> m_fields;
    TQFOwnedList<TQFSQLIndex> m_indexes;
    // Name key -> position of the first column with that name; built on first use.
    mutable std::unique_ptr<QHash<QString, int>> m_fieldIndex;
};

} // namespace kestrum
