/*
 * Copies and compares indexes held apart from the constraints, chiefly full-text ones. Equality is
 * layered: the base compares kind, unnamed flag and column names, and the full-text class adds its
 * own settings on top. Copies are made through virtual Clone methods, so an object reached by a
 * base pointer keeps its full class.
 */
#include "model/sql_index.h"

#include <QStringList>
#include <algorithm>

namespace kestrum {

QString IndexKindText(TQFSQLIndexKind kind)
{
    switch (kind) {
    case TQFSQLIndexKind::ikUnknown:
        return QStringLiteral("Unknown");
    case TQFSQLIndexKind::ikPrimaryKey:
        return QStringLiteral("Primary Key");
    case TQFSQLIndexKind::ikIndex:
        return QStringLiteral("Index");
    case TQFSQLIndexKind::ikUnique:
        return QStringLiteral("Unique Constraint");
    case TQFSQLIndexKind::ikFullText:
        return QStringLiteral("Fulltext Index");
    }
    return QStringLiteral("???");
}

std::unique_ptr<TQFSQLIndexColumn> TQFSQLIndexColumn::Clone() const
{
    return std::make_unique<TQFSQLIndexColumn>(*this);
}

std::unique_ptr<TQFSQLIndexColumn> TQFSQLFullTextIndexColumn::Clone() const
{
    // Without this override a copy made through a base pointer would be a plain index column and
    // lose TypeColumn and Language.
    return std::make_unique<TQFSQLFullTextIndexColumn>(*this);
}

std::unique_ptr<TQFSQLObjectWithProperties> TQFSQLIndex::Clone() const
{
    return std::make_unique<TQFSQLIndex>(*this);
}

void TQFSQLIndex::Assign(const TQFSQLObjectWithProperties &source)
{
    if (auto index = dynamic_cast<const TQFSQLIndex *>(&source))
        static_cast<TQFSQLIndex &>(*this) = *index;
    else
        TQFSQLSimpleNamedObject::Assign(source);
}

QString TQFSQLIndex::DisplayName() const
{
    return QStringLiteral("<< full-text index >>");
}

namespace {

// Returns a sorted copy of the names, leaving the index's own column order untouched.
QStringList sortedColumnNames(const TQFOwnedList<TQFSQLIndexColumn> &columns)
{
    QStringList names;
    for (const auto &column : columns)
        names.append(column->ColumnName);
    // Case-insensitive order with an exact tie-break, so that equal lists always line up.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        // With "b", "a" and "A" the result is "A", "a", "b": the two spellings tie when case is
        // ignored, and the exact comparison then puts "A" first. Without the tie-break their order
        // could differ between two lists holding the same names.
        const int byText = a.compare(b, Qt::CaseInsensitive);
        return byText != 0 ? byText < 0 : a < b;
    });
    return names;
}

} // namespace

bool TQFSQLIndex::Equals(const TQFSQLIndex *other) const
{
    // The cheap tests come first, so names are collected and sorted only for indexes that could
    // still match; a null other is simply unequal.
    if (!other || IndexKind != other->IndexKind || IsUnnamed != other->IsUnnamed
        || Columns.Count() != other->Columns.Count())
        return false;
    // Sorting ignores case but this comparison does not: (Id, Name) equals (Name, Id), yet differs
    // from (ID, Name).
    return sortedColumnNames(Columns) == sortedColumnNames(other->Columns);
}

TQFSQLIndexColumn *TQFSQLIndex::AddColumn(const QString &columnName)
{
    return Columns.Add(std::make_unique<TQFSQLIndexColumn>(columnName));
}

TQFSQLFullTextIndex::TQFSQLFullTextIndex()
{
    // Set here so that a full-text index has its kind from the start; its name counts as not given
    // by the script.
    IndexKind = TQFSQLIndexKind::ikFullText;
    IsUnnamed = true;
}

std::unique_ptr<TQFSQLObjectWithProperties> TQFSQLFullTextIndex::Clone() const
{
    return std::make_unique<TQFSQLFullTextIndex>(*this);
}

void TQFSQLFullTextIndex::Assign(const TQFSQLObjectWithProperties &source)
{
    // A plain index as source supplies only the index part, IndexKind and columns included;
    // catalog, key index and the other full-text settings keep their values.
    if (auto index = dynamic_cast<const TQFSQLFullTextIndex *>(&source))
        static_cast<TQFSQLFullTextIndex &>(*this) = *index;
    else
        TQFSQLIndex::Assign(source);
}

bool TQFSQLFullTextIndex::Equals(const TQFSQLIndex *other) const
{
    if (!TQFSQLIndex::Equals(other))
        return false;
    // The base comparison has already turned away null. Matching kinds do not prove the class,
    // since IndexKind is a public field, so the cast must succeed too.
    auto fullText = dynamic_cast<const TQFSQLFullTextIndex *>(other);
    return fullText && Catalog == fullText->Catalog && FileGroup == fullText->FileGroup
           && ChangeTracking == fullText->ChangeTracking && StopList == fullText->StopList
           && NoPopulation == fullText->NoPopulation && IndexKind == fullText->IndexKind;
}

TQFSQLFullTextIndexColumn *TQFSQLFullTextIndex::AddFullTextColumn(const QString &columnName,
                                                                  const QString &typeColumn, const QString &language)
{
    auto column = std::make_unique<TQFSQLFullTextIndexColumn>(columnName);
    column->TypeColumn = typeColumn;
    column->Language = language;
    // The list takes ownership; the returned pointer is for further editing and must not be
    // deleted.
    return Columns.Add(std::move(column));
}

} // namespace kestrum
