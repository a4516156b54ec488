#pragma once

#include "model/compact_interned_text.h"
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

// What few tables have: the filegroups beyond the first, the partitioning column and the
// full-text index. Kept apart so that the tables of a large script do not carry their room.
struct TQFSQLTableRareParts
{
    QString TextImageFileGroup;
    QString FileStreamFileGroup;
    QString PartitionColumn;
    TQFOwnedList<TQFSQLIndex> Indexes;
};

// A table: columns in column order, constraints and indexes (base class), the full-text
// index, and the filegroups it was created on.
class TQFSQLTable : public TQFSQLTableViewBase
{
public:
    // The filegroup or partition scheme of ON ...; one of a few names a script repeats.
    TCompactInternedText FileGroup;
    const QString &TextImageFileGroup() const { return m_rare ? m_rare->TextImageFileGroup : EmptyText(); }
    void SetTextImageFileGroup(const QString &fileGroup);
    const QString &FileStreamFileGroup() const { return m_rare ? m_rare->FileStreamFileGroup : EmptyText(); }
    void SetFileStreamFileGroup(const QString &fileGroup);
    // The column of ON partition_scheme (column); FileGroup then holds the scheme.
    const QString &PartitionColumn() const { return m_rare ? m_rare->PartitionColumn : EmptyText(); }
    void SetPartitionColumn(const QString &column);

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
    const TQFOwnedList<TQFSQLIndex> &Indexes() const { return m_rare ? m_rare->Indexes : noIndexes(); }
    TQFSQLIndex *AddIndex(std::unique_ptr<TQFSQLIndex> index) { return m_rare.Ensure().Indexes.Add(std::move(index)); }
    int IndexCount() const { return Indexes().Count(); }
    TQFSQLIndex *IndexAt(int index) const { return Indexes().At(index); }
    std::unique_ptr<TQFSQLIndex> TakeIndex(int index) { return m_rare.Ensure().Indexes.Take(index); }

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
    static const TQFOwnedList<TQFSQLIndex> &noIndexes();

    TQFOwnedList<TQFSQLField> m_fields;
    TQFOwned<TQFSQLTableRareParts> m_rare;
    // Name key -> position of the first column with that name; built on first use.
    mutable std::unique_ptr<QHash<QString, int>> m_fieldIndex;
};

} // namespace kestrum
