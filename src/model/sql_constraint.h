#pragma once

#include "model/base_objects.h"
#include "model/compact_interned_text.h"
#include "model/constraint_field.h"
#include "model/owned_list.h"
#include "model/shared_text.h"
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

// What a foreign key states of the key it refers to: created with the first of them, so that
// the other constraints do not carry it.
struct TQFSQLForeignKeyParts
{
    // The table a foreign key references; may be absent.
    TQFOwned<TQFSQLObjectName> ReferencedTable;
    // The referenced columns, in order. Equal lists of a script share their storage.
    QStringList ReferencedColumns;
};

// What only some indexes and defaults state: kept apart so that the keys, checks and foreign
// keys of a large script (tens of thousands of them) do not carry its room. Default
// constraints come here too: the reader applies them to their columns and keeps none.
struct TQFSQLConstraintRareParts
{
    // The WITH options and the check condition of a constraint that has rare parts too (see
    // TQFSQLConstraintParts).
    TQFSQLWithOptionList Options;
    TSharedText CheckText;
    // The INCLUDE columns of an index.
    TQFSQLKeyColumnList IncludedColumns;
    // For a secondary XML index, the primary XML index of USING XML INDEX; may be absent.
    TQFOwned<TQFSQLObjectName> PrimaryXmlIndex;
    // The value of a default constraint.
    QString DefaultText;
    // The column of a default constraint (DEFAULT ... FOR column).
    QString ColumnName;
    QString FileStreamFileGroup;
    // The FOR clause of a secondary XML index: VALUE, PATH or PROPERTY.
    QString XmlIndexFor;
    // The WHERE condition of a filtered index, its tokens joined by single blanks.
    QString FilterText;
    // The column of ON partition_scheme (column); FileGroup then holds the scheme.
    QString PartitionColumn;
    // The foreign key parts of a constraint that has rare parts too (see TQFSQLConstraintParts).
    TQFOwned<TQFSQLForeignKeyParts> ForeignKey;
};

// What only some kinds of constraint have, behind one tagged pointer: the foreign key parts, the
// WITH options of a key or index, the condition of a check, or the rare parts. A constraint
// hardly ever has two of them (the syntax allows no WITH on a foreign key or a check), and one
// that has keeps them all inside its rare parts. The options and the condition are held as the
// shared blocks themselves, so a key or a check costs no block of its own. Copies are deep;
// the options and the condition are shared as their own copies are.
class TQFSQLConstraintParts
{
public:
    TQFSQLConstraintParts() = default;
    TQFSQLConstraintParts(const TQFSQLConstraintParts &other);
    TQFSQLConstraintParts(TQFSQLConstraintParts &&other) noexcept : m_bits(other.m_bits) { other.m_bits = 0; }
    TQFSQLConstraintParts &operator=(const TQFSQLConstraintParts &other);
    TQFSQLConstraintParts &operator=(TQFSQLConstraintParts &&other) noexcept;
    ~TQFSQLConstraintParts() { reset(); }

    // Null when absent.
    TQFSQLForeignKeyParts *ForeignKey() const;
    TQFSQLConstraintRareParts *Rare() const;
    // The parts, created when absent.
    TQFSQLForeignKeyParts &EnsureForeignKey();
    TQFSQLConstraintRareParts &EnsureRare();

    TQFSQLWithOptionList Options() const;
    void SetOptions(TQFSQLWithOptionList options);
    const QString &CheckText() const;
    void SetCheckText(TSharedText text);

private:
    // What the pointer points to, in its two lowest bits (every block is aligned to eight).
    enum Tag : quintptr { RareTag = 0, ForeignKeyTag = 1, CheckTextTag = 2, OptionsTag = 3 };
    static constexpr quintptr kTagBits = 3;

    Tag tag() const { return Tag(m_bits & kTagBits); }
    quintptr word() const { return m_bits & ~kTagBits; }
    // Holds pointer, which carries its own reference, under tag; nothing when it is 0.
    void hold(quintptr pointer, Tag tag) { m_bits = pointer ? pointer | tag : 0; }
    void reset();

    quintptr m_bits = 0;
};

// A primary key, foreign key, unique, check or default constraint, an index or an XML index.
// Name is the constraint or index name; IsUnnamed marks a name the script did not give.
//
// A script of large tables holds hundreds of thousands of keys, checks and foreign keys: the
// object keeps what they all have (their kind, flags, key columns and filegroup) and one
// pointer to what only some kinds use.
class TQFSQLConstraint : public TQFSQLSimpleNamedObject
{
public:
    // The members up to the filegroup fill the room the base object leaves at its end.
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

private:
    // The ON DELETE and ON UPDATE actions of a foreign key, two bits each.
    quint8 m_onDelete : 2 = 0;
    quint8 m_onUpdate : 2 = 0;

public:
    // The ON filegroup (or partition scheme): one of the few a database has.
    TCompactInternedText FileGroup;
    // The key columns in order.
    TQFSQLKeyColumnList Columns;

    TQFSQLConstraint() = default;
    TQFSQLConstraint(TConstraintKind kind, const QString &name) : TQFSQLSimpleNamedObject(name), Kind(kind) {}

    std::unique_ptr<TQFSQLObjectWithProperties> Clone() const override;
    // Copies every field; lists, names and options as deep copies.
    void Assign(const TQFSQLObjectWithProperties &source) override;

    void AddColumn(const QString &columnName, TSortOrder order = TSortOrder::NotGiven)
    {
        Columns.Add(columnName, order);
    }
    void AddIncludedColumn(const QString &columnName);
    bool IsIndex() const { return Kind == TConstraintKind::ckIndex || Kind == TConstraintKind::ckXmlIndex; }

    // The ON DELETE / ON UPDATE actions of a foreign key.
    TReferentialAction OnDelete() const { return TReferentialAction(m_onDelete); }
    void SetOnDelete(TReferentialAction action) { m_onDelete = quint8(action) & 3; }
    TReferentialAction OnUpdate() const { return TReferentialAction(m_onUpdate); }
    void SetOnUpdate(TReferentialAction action) { m_onUpdate = quint8(action) & 3; }

    // The WITH options of a key or an index. A copy costs a pointer: the lists share their items.
    TQFSQLWithOptionList Options() const { return m_parts.Options(); }
    void SetOptions(TQFSQLWithOptionList options) { m_parts.SetOptions(std::move(options)); }
    // Adds the option or replaces its value.
    void SetOption(TQFSQLWithOption option, const QString &value = QString());

    // The condition of a check constraint.
    const QString &CheckText() const { return m_parts.CheckText(); }
    void SetCheckText(const QString &text) { m_parts.SetCheckText(TSharedText(text)); }
    // Takes a text that other checks may share (the reader's pool hands these out).
    void SetCheckText(TSharedText text) { m_parts.SetCheckText(std::move(text)); }

    // The table a foreign key references; null when absent.
    const TQFSQLObjectName *ReferencedTable() const
    {
        return m_parts.ForeignKey() ? m_parts.ForeignKey()->ReferencedTable.get() : nullptr;
    }
    TQFSQLObjectName *ReferencedTable()
    {
        return m_parts.ForeignKey() ? m_parts.ForeignKey()->ReferencedTable.get() : nullptr;
    }
    void SetReferencedTable(std::unique_ptr<TQFSQLObjectName> table);
    // The referenced columns of a foreign key, in order.
    const QStringList &ReferencedColumns() const;
    void SetReferencedColumns(QStringList columns);
    void AddReferencedColumn(const QString &column);

    // The INCLUDE columns of an index.
    const TQFSQLKeyColumnList &IncludedColumns() const;
    void SetIncludedColumns(TQFSQLKeyColumnList columns);
    // For a secondary XML index, the primary XML index of USING XML INDEX; null when absent.
    const TQFSQLObjectName *PrimaryXmlIndex() const { return m_parts.Rare() ? m_parts.Rare()->PrimaryXmlIndex.get() : nullptr; }
    void SetPrimaryXmlIndex(std::unique_ptr<TQFSQLObjectName> name);
    // The value of a default constraint.
    const QString &DefaultText() const { return m_parts.Rare() ? m_parts.Rare()->DefaultText : EmptyText(); }
    void SetDefaultText(const QString &text);
    // The column of a default constraint (DEFAULT ... FOR column).
    const QString &ColumnName() const { return m_parts.Rare() ? m_parts.Rare()->ColumnName : EmptyText(); }
    void SetColumnName(const QString &column);
    const QString &FileStreamFileGroup() const { return m_parts.Rare() ? m_parts.Rare()->FileStreamFileGroup : EmptyText(); }
    void SetFileStreamFileGroup(const QString &fileGroup);
    // The FOR clause of a secondary XML index: VALUE, PATH or PROPERTY.
    const QString &XmlIndexFor() const { return m_parts.Rare() ? m_parts.Rare()->XmlIndexFor : EmptyText(); }
    void SetXmlIndexFor(const QString &kind);
    // The WHERE condition of a filtered index; empty for any other.
    const QString &FilterText() const { return m_parts.Rare() ? m_parts.Rare()->FilterText : EmptyText(); }
    void SetFilterText(const QString &text);
    // The column of ON partition_scheme (column); empty on a filegroup.
    const QString &PartitionColumn() const { return m_parts.Rare() ? m_parts.Rare()->PartitionColumn : EmptyText(); }
    void SetPartitionColumn(const QString &column);

private:
    TQFSQLConstraintParts m_parts;

    // Sets one rare part; the rare parts are created only for a value worth keeping.
    void setRare(QString TQFSQLConstraintRareParts::*member, const QString &value);
};

// Every key, check and index of a script is one of these: its size is what they cost. On 64-bit
// systems that is 64 bytes, the size class the allocator serves without waste; 8 bytes more
// would cost the next class, 80.
static_assert(sizeof(TQFSQLConstraint) <= sizeof(TQFSQLSimpleNamedObject) + 2 * sizeof(void *),
              "the kind-specific parts of a constraint belong behind its parts pointer");
static_assert(sizeof(void *) != 8 || sizeof(TQFSQLConstraint) == 64, "a constraint fits the 64-byte size class");

} // namespace kestrum
