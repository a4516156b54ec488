#pragma once

#include "model/owned_list.h"

#include <QString>
#include <memory>

namespace kestrum {

class TSQLScripter;

// The parts of a name that hardly any name in a script states: a table variable's name, a
// server and a database. Kept apart so that the names of tens of thousands of objects and
// operations do not carry their room.
struct TQFSQLObjectNameRareParts
{
    QString VariableName;
    QString Server;
    QString Database;
};

// A multi-part SQL Server object name. Parts are held as written, without quotes.
//
// Names are matched without regard to case, and an empty owner counts as the owner dbo: a
// script that does not qualify a name means the default owner.
class TQFSQLObjectName
{
public:
    // The owner or schema; empty when the script did not qualify the name.
    QString Owner;
    QString Name;

    TQFSQLObjectName() = default;
    explicit TQFSQLObjectName(const QString &name) : Name(name) {}
    TQFSQLObjectName(const QString &owner, const QString &name) : Owner(owner), Name(name) {}
    TQFSQLObjectName(const TQFSQLObjectName &) = default;
    TQFSQLObjectName &operator=(const TQFSQLObjectName &) = default;
    virtual ~TQFSQLObjectName() = default;

    virtual std::unique_ptr<TQFSQLObjectName> Clone() const;

    // The name of a table variable. When set it alone is the name; the other parts are ignored.
    const QString &VariableName() const { return m_rare ? m_rare->VariableName : EmptyText(); }
    void SetVariableName(const QString &name);
    const QString &Server() const { return m_rare ? m_rare->Server : EmptyText(); }
    void SetServer(const QString &server);
    const QString &Database() const { return m_rare ? m_rare->Database : EmptyText(); }
    void SetDatabase(const QString &database);

    // Copies the five parts.
    void Assign(const TQFSQLObjectName &source);
    // The five parts are exactly equal (case counts).
    bool HasSameParts(const TQFSQLObjectName &other) const;

    bool IsDbo() const;
    bool HasDefaultOwner() const;
    // Both have the default owner, or the owners are equal without regard to case.
    bool SameOwner(const TQFSQLObjectName &other) const;
    // Same object: variable names (when set) or owner and name, without regard to case.
    // Server and database play no part. False for no other.
    virtual bool Equals(const TQFSQLObjectName *other) const;
    bool Equals(const TQFSQLObjectName &other) const { return Equals(&other); }

    // A key with the matching rule of Equals: two names without variable name have equal keys
    // exactly when they are Equals; a variable name gives a key no object name can have.
    // Lets lookups index names instead of comparing every pair.
    QString EqualityKey() const;

    // "dbo.Orders", "D.dbo.T", "Server..dbo.Name"; with omitOwnerWhenLocal a name without
    // database and server reads "Orders".
    QString DisplayText(bool omitOwnerWhenLocal = false) const;
    // The name alone when there is no owner (or, with omitDbo, when it is dbo), else owner.name.
    QString ShortText(bool omitDbo) const;
    // The name for a change script, each part quoted by ConditionalQuoted.
    QString QuotedText(const TSQLScripter &scripter, bool omitDbo, bool omitEmptyOwner,
                       bool quoteOnlyWhenNeeded) const;
    // Quoted owner.name, or the quoted name alone when there is no owner.
    QString QualifiedQuoted(const TSQLScripter &scripter) const;

private:
    TQFOwned<TQFSQLObjectNameRareParts> m_rare;
};

// The name of a column of a table.
class TQFSQLColumnName : public TQFSQLObjectName
{
public:
    QString ColumnName;

    TQFSQLColumnName() = default;
    TQFSQLColumnName(const TQFSQLColumnName &) = default;
    TQFSQLColumnName &operator=(const TQFSQLColumnName &) = default;
    // Copies the name parts, and the column name when source is a column name.
    explicit TQFSQLColumnName(const TQFSQLObjectName &source);

    std::unique_ptr<TQFSQLObjectName> Clone() const override;
    // True only for another column name with exactly the same Name and ColumnName (case
    // counts; the owner plays no part).
    bool Equals(const TQFSQLObjectName *other) const override;
    using TQFSQLObjectName::Equals;
};

} // namespace kestrum
