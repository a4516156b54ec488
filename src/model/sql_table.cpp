/*
 * Holds a table's columns in order and finds them by name, which adding default constraints,
 * comparing tables and picking columns for change scripts rely on. Wide tables get a name index
 * that is built at the first lookup and maps a folded name to a position in the column list. Code
 * that replaces, removes or bulk-appends columns must therefore drop the index, and the next
 * lookup builds it again.
 */
#include "model/sql_table.h"

#include "foundation/exceptions.h"
#include "model/model_text.h"
#include "model/sql_constraint.h"

namespace kestrum {

namespace {
// Below this many columns a scan is as quick as building and keeping an index. The index
// holds a folded copy of every name for the table's lifetime (as much again as the names
// themselves), so only wide tables, where a scan would cost, get one.
constexpr int kIndexedFieldCount = 32;
} // namespace

// The index is left out on purpose: it is held by a unique pointer, and the copy can build its own
// when a lookup needs it.
TQFSQLTable::TQFSQLTable(const TQFSQLTable &other)
    : TQFSQLTableViewBase(other),
      FileGroup(other.FileGroup),
      m_fields(other.m_fields),
      m_rare(other.m_rare)
{
}

TQFSQLTable &TQFSQLTable::operator=(const TQFSQLTable &other)
{
    if (this != &other) {
        TQFSQLTableViewBase::operator=(other);
        FileGroup = other.FileGroup;
        m_fields = other.m_fields;
        m_rare = other.m_rare;
        m_fieldIndex.reset();
    }
    return *this;
}

std::unique_ptr<TQFSQLObjectWithProperties> TQFSQLTable::Clone() const
{
    return std::make_unique<TQFSQLTable>(*this);
}

void TQFSQLTable::Assign(const TQFSQLObjectWithProperties &source)
{
    if (auto table = dynamic_cast<const TQFSQLTable *>(&source))
        *this = *table;
    else
        TQFSQLTableViewBase::Assign(source);
}

// Unlike Assign, this appends copies of the other table's columns and indexes instead of replacing
// the lists. The self check keeps a table from appending its own columns to itself.
void TQFSQLTable::AssignFrom(const TQFSQLTableViewBase &other)
{
    if (&other == this)
        return;
    TQFSQLTableViewBase::AssignFrom(other);
    if (auto table = dynamic_cast<const TQFSQLTable *>(&other)) {
        m_fields.AppendCopiesOf(table->m_fields);
        // Tested first so that a table without such indexes does not get a rare block just to hold
        // an empty list.
        if (!table->Indexes().IsEmpty())
            m_rare.Ensure().Indexes.AppendCopiesOf(table->Indexes());
        FileGroup = table->FileGroup;
        SetTextImageFileGroup(table->TextImageFileGroup());
        SetFileStreamFileGroup(table->FileStreamFileGroup());
        SetPartitionColumn(table->PartitionColumn());
        m_fieldIndex.reset();
    }
}

void TQFSQLTable::SetTextImageFileGroup(const QString &fileGroup)
{
    m_rare.SetMember(&TQFSQLTableRareParts::TextImageFileGroup, fileGroup, !fileGroup.isEmpty());
}

void TQFSQLTable::SetFileStreamFileGroup(const QString &fileGroup)
{
    m_rare.SetMember(&TQFSQLTableRareParts::FileStreamFileGroup, fileGroup, !fileGroup.isEmpty());
}

void TQFSQLTable::SetPartitionColumn(const QString &column)
{
    m_rare.SetMember(&TQFSQLTableRareParts::PartitionColumn, column, !column.isEmpty());
}

const TQFOwnedList<TQFSQLIndex> &TQFSQLTable::noIndexes()
{
    static const TQFOwnedList<TQFSQLIndex> none;
    return none;
}

TQFSQLField *TQFSQLTable::AddField(std::unique_ptr<TQFSQLField> field)
{
    TQFSQLField *added = m_fields.Add(std::move(field));
    // Appending moves no existing column, so an index already built stays usable with one more
    // entry. Without one, nothing is built here.
    if (m_fieldIndex)
        addToIndex(m_fields.Count() - 1);
    return added;
}

void TQFSQLTable::addToIndex(int position) const
{
    // Keeps the first column of a name, as a scan from the start would find it.
    const QString key = NameKey(m_fields.At(position)->Name);
    if (!m_fieldIndex->contains(key))
        m_fieldIndex->insert(key, position);
}

// With 31 columns this scans, with 32 it uses the index. Both ways return the first column of a
// repeated name, or null when there is no match. The method is const yet may build or drop the
// index, so even lookups on a const table can write to it.
TQFSQLField *TQFSQLTable::FieldByName(const QString &name) const
{
    if (m_fields.Count() < kIndexedFieldCount) {
        for (const auto &field : m_fields)
            if (SameText(field->Name, name))
                return field.get();
        return nullptr;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!m_fieldIndex) {
            m_fieldIndex = std::make_unique<QHash<QString, int>>();
            m_fieldIndex->reserve(m_fields.Count());
            for (int i = 0; i < m_fields.Count(); ++i)
                addToIndex(i);
        }
        const auto found = m_fieldIndex->constFind(NameKey(name));
        if (found == m_fieldIndex->constEnd())
            return nullptr;
        // The hit is checked against the column's present name before it is trusted. On a mismatch
        // the index is dropped and the second pass builds it anew; two passes are the limit.
        if (*found < m_fields.Count() && SameText(m_fields.At(*found)->Name, name))
            return m_fields.At(*found);
        m_fieldIndex.reset(); // a column was renamed since the index was built
    }
    return nullptr;
}

std::unique_ptr<TQFSQLField> TQFSQLTable::TakeField(int index)
{
    // Removing a column shifts those after it: taking position 3 moves the column at 4 to 3, so
    // stored positions no longer hold. The caller owns the column returned.
    m_fieldIndex.reset();
    return m_fields.Take(index);
}

void TQFSQLTable::AddDefaultConstraint(const TQFSQLConstraint &constraint)
{
    // Both checks come before the first change, so a constraint of the wrong kind or for an
    // unknown column throws and leaves the columns as they were.
    if (constraint.Kind != TConstraintKind::ckDefault)
        throw EQFInternalError(
            QStringLiteral("Unable to add default constraint to table structure because it was the wrong type"));
    TQFSQLField *field = FieldByName(constraint.ColumnName());
    if (!field)
        throw EQFInternalError(
            QStringLiteral("Unable to find field \"%1\" in table \"%2\"").arg(constraint.ColumnName(), BareName()));
    field->SetDefaultName(constraint.Name);
    field->SetDefaultValue(constraint.DefaultText());
    field->IsInlineDefault = false;
}

bool TQFSQLTable::SameFields(const TQFSQLTable &other) const
{
    // Matches by name, so column order plays no part. Columns found only in this table are not
    // looked at.
    for (const auto &otherField : other.m_fields) {
        const TQFSQLField *field = FieldByName(otherField->Name);
        if (!field || !otherField->Equals(field))
            return false;
    }
    return true;
}

void TQFSQLTable::ComputedColumnReferences(QStringList &list) const
{
    for (const auto &field : m_fields)
        if (field->IsComputed)
            list.append(field->ComputedDefinition().FunctionNames);
}

// Collects the source columns that still need a value from the user; a null target treats them all
// as new. The pointers refer to columns the source still owns.
void TQFSQLTable::FieldsNeedingValues(const TQFSQLTable &source, const TQFSQLTable *target,
                                      std::vector<TQFSQLField *> &list)
{
    for (const auto &field : source.m_fields) {
        const bool noDefault = !field->HasDefaultValue() && !field->HasWorkingDefault();
        const TQFSQLField *existing = target ? target->FieldByName(field->Name) : nullptr;
        bool needsValue;
        // A new column qualifies as an identity, or as NOT NULL without a default or working
        // default. An existing one qualifies only when it turns NOT NULL: Null to NotNull without
        // a default is listed, NotNull to NotNull is not. NotStated counts as not being NOT NULL.
        if (!existing)
            needsValue = field->IsIdentity || (field->IsNotNull() && noDefault);
        else
            needsValue = !field->IsIdentity && field->IsNotNull() && !existing->IsNotNull() && noDefault;
        if (needsValue)
            list.push_back(field.get());
    }
}

void TQFSQLTable::FieldsWithWorkingDefaults(const TQFSQLTable &source, const TQFSQLTable *target,
                                            std::vector<std::pair<TQFSQLField *, TQFSQLField *>> &list)
{
    // The second pointer of a pair is null when there is no target or it lacks the column.
    for (const auto &field : source.m_fields)
        if (field->HasWorkingDefault())
            list.emplace_back(field.get(), target ? target->FieldByName(field->Name) : nullptr);
}

} // namespace kestrum
