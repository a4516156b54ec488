#pragma once

#include "model/base_objects.h"
#include "model/owned_list.h"

#include <QString>
#include <memory>

namespace kestrum {

// The kind of a table index that is not a constraint.
enum class TQFSQLIndexKind : quint8 { ikUnknown = 0, ikPrimaryKey = 1, ikIndex = 2, ikUnique = 3, ikFullText = 4 };

// "Unknown", "Primary Key", "Index", "Unique Constraint", "Fulltext Index"; "???" otherwise.
QString IndexKindText(TQFSQLIndexKind kind);

// One column of an index.
class TQFSQLIndexColumn
{
public:
    QString ColumnName;

    TQFSQLIndexColumn() = default;
    explicit TQFSQLIndexColumn(const QString &columnName) : ColumnName(columnName) {}
    TQFSQLIndexColumn(const TQFSQLIndexColumn &) = default;
    TQFSQLIndexColumn &operator=(const TQFSQLIndexColumn &) = default;
    virtual ~TQFSQLIndexColumn() = default;
    virtual std::unique_ptr<TQFSQLIndexColumn> Clone() const;
};

// An index of a table held apart from its constraints; in practice the table's full-text
// index (ordinary indexes are constraints of kind Index).
class TQFSQLIndex : public TQFSQLSimpleNamedObject
{
public:
    TQFSQLIndexKind IndexKind = TQFSQLIndexKind::ikUnknown;
    TQFOwnedList<TQFSQLIndexColumn> Columns;

    TQFSQLIndex() = default;

    std::unique_ptr<TQFSQLObjectWithProperties> Clone() const override;
    void Assign(const TQFSQLObjectWithProperties &source) override;
    QString DisplayName() const override;
    QString KindText() const { return IndexKindText(IndexKind); }
    // Same kind, same unnamed flag and the same column names in any order (names compared
    // exactly).
    virtual bool Equals(const TQFSQLIndex *other) const;
    bool Equals(const TQFSQLIndex &other) const { return Equals(&other); }

    TQFSQLIndexColumn *AddColumn(const QString &columnName);
};

// A column of a full-text index with its TYPE COLUMN and LANGUAGE.
class TQFSQLFullTextIndexColumn : public TQFSQLIndexColumn
{
public:
    QString TypeColumn;
    QString Language;

    using TQFSQLIndexColumn::TQFSQLIndexColumn;
    std::unique_ptr<TQFSQLIndexColumn> Clone() const override;
};

// The full-text index of a table (CREATE FULLTEXT INDEX ON table ...).
class TQFSQLFullTextIndex : public TQFSQLIndex
{
public:
    // The KEY INDEX.
    TQFOwned<TQFSQLObjectName> KeyIndex;
    QString Catalog;
    QString FileGroup;
    QString ChangeTracking;
    QString StopList;
    // WITH CHANGE_TRACKING ... NO POPULATION.
    bool NoPopulation = false;

    TQFSQLFullTextIndex();

    std::unique_ptr<TQFSQLObjectWithProperties> Clone() const override;
    void Assign(const TQFSQLObjectWithProperties &source) override;
    // The index comparison, and the same catalog, filegroup, change tracking and stop list
    // (exactly), population flag and kind.
    bool Equals(const TQFSQLIndex *other) const override;
    using TQFSQLIndex::Equals;

    TQFSQLFullTextIndexColumn *AddFullTextColumn(const QString &columnName, const QString &typeColumn = QString(),
                                                 const QString &language = QString());
};

} // namespace kestrum
