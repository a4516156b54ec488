#pragma once

#include "foundation/interned_text.h"
#include "model/base_objects.h"
#include "model/constraint_field.h"
#include "model/owned_list.h"
#include "model/with_options.h"

#include <QString>
#include <QStringList>

namespace kestrum {

// What a constraint object stands for. Ordinary indexes and XML indexes are held as
// constraints too, attached to their table or view.
enum class TConstraintKind : quint8 {
    ckNone = 0, // the reader could not tell
    ckPrimaryKey = 1,
    ckForeignKey = 2,
    ckUnique = 3,
    ckIndex = 4,
    ckXmlIndex = 5,
    ckCheck = 6,
    ckDefault = 7,
};

// ON DELETE / ON UPDATE actions of a foreign key.
enum class TReferentialAction : quint8 { raNone = 0, raCascade = 1, raSetNull = 2, raSetDefault = 3 };

// "Primary Key", "Foreign Key", "Unique Constraint", "Index", "Check Constraint",
// "Default Constraint"; "?" for anything else (the XML index included).
QString KindText(TConstraintKind kind);
// "None", "Cascade", "Set Null", "Set Default"; "?" for anything else.
QString ReferentialActionText(TReferentialAction action);

// What only some indexes and defaults state: kept apart so that the keys, checks and foreign
// keys of a large script (tens of thousands of them) do not carry its room.
struct TQFSQLConstraintRareParts
{
    // The INCLUDE columns of an index.
    TQFSQLKeyColumnList IncludedColumns;
    // For a secondary XML index, the primary XML index of USING XML INDEX; may be absent.
    TQFOwned<TQFSQLObjectName> PrimaryXmlIndex;
    // The value of a default constraint.
    QString DefaultText;
    QString FileStreamFileGroup;
    // The FOR clause of a secondary XML index: VALUE, PATH or PROPERTY.
    QString XmlIndexFor;
    // The WHERE condition of a filtered index, its tokens joined by single blanks.
    QString FilterText;
    // The column of ON partition_scheme (column); FileGroup then holds the scheme.
    QString PartitionColumn;
};

// A primary key, foreign key, unique, check or default constraint, an index or an XML index.
// Name is the constraint or index name; IsUnnamed marks a name the script did not give.
class TQFSQLConstraint : public TQFSQLSimpleNamedObject
{
public:
    TReferentialAction OnDelete = TReferentialAction::raNone;
    TReferentialAction OnUpdate = TReferentialAction::raNone;
    TConstraintKind Kind = TConstraintKind::ckNone;
    // The flags are single bits: a script of large tables holds tens of thousands of keys.
    // False means NOT FOR REPLICATION.
    bool ForReplication : 1 = true;
    // A PRIMARY XML index.
    bool IsPrimaryXml : 1 = false;
    bool IsClustered : 1 = false;
    bool IsUnique : 1 = false;
    // A COLUMNSTORE index: stored by column, and in its clustered form without key columns.
    bool IsColumnStore : 1 = false;
    // A HASH index or key of a memory-optimized table (its BUCKET_COUNT is among the options).
    bool IsHash : 1 = false;
    // The key columns in order.
    TQFSQLKeyColumnList Columns;
    // The referenced columns of a foreign key, in order.
    QStringList ReferencedColumns;
    // The table a foreign key references; may be absent.
    TQFOwned<TQFSQLObjectName> ReferencedTable;
    // The column of a default constraint (DEFAULT ... FOR column).
    QString ColumnName;
    // The ON filegroup (or partition scheme): one of the few a database has.
    TInternedText FileGroup;
    // The condition of a check constraint.
    QString CheckText;
    TQFSQLWithOptionList Options;

    TQFSQLConstraint() = default;
    TQFSQLConstraint(TConstraintKind kind, const QString &name) : TQFSQLSimpleNamedObject(name), Kind(kind) {}

    std::unique_ptr<TQFSQLObjectWithProperties> Clone() const override;
    // Copies every field; lists, names and options as deep copies.
    void Assign(const TQFSQLObjectWithProperties &source) override;

    void AddColumn(const QString &columnName, TSortOrder order = TSortOrder::NotGiven) { Columns.Add(columnName, order); }
    void AddIncludedColumn(const QString &columnName);
    bool IsIndex() const { return Kind == TConstraintKind::ckIndex || Kind == TConstraintKind::ckXmlIndex; }

    // The INCLUDE columns of an index.
    const TQFSQLKeyColumnList &IncludedColumns() const;
    void SetIncludedColumns(TQFSQLKeyColumnList columns);
    // For a secondary XML index, the primary XML index of USING XML INDEX; null when absent.
    const TQFSQLObjectName *PrimaryXmlIndex() const { return m_rare ? m_rare->PrimaryXmlIndex.get() : nullptr; }
    void SetPrimaryXmlIndex(std::unique_ptr<TQFSQLObjectName> name);
    // The value of a default constraint.
    const QString &DefaultText() const { return m_rare ? m_rare->DefaultText : EmptyText(); }
    void SetDefaultText(const QString &text);
    const QString &FileStreamFileGroup() const { return m_rare ? m_rare->FileStreamFileGroup : EmptyText(); }
    void SetFileStreamFileGroup(const QString &fileGroup);
    // The FOR clause of a secondary XML index: VALUE, PATH or PROPERTY.
    const QString &XmlIndexFor() const { return m_rare ? m_rare->XmlIndexFor : EmptyText(); }
    void SetXmlIndexFor(const QString &kind);
    // The WHERE condition of a filtered index; empty for any other.
    const QString &FilterText() const { return m_rare ? m_rare->FilterText : EmptyText(); }
    void SetFilterText(const QString &text);
    // The column of ON partition_scheme (column); empty on a filegroup.
    const QString &PartitionColumn() const { return m_rare ? m_rare->PartitionColumn : EmptyText(); }
    void SetPartitionColumn(const QString &column);

private:
    TQFOwned<TQFSQLConstraintRareParts> m_rare;
};

} // namespace kestrum
