/*
 * Builds, compares and prints multi-part SQL Server names. Owner and Name sit directly in each
 * object, while the variable name, server and database share one optional block that the setters
 * create on the first non-empty value. Equals, EqualityKey, DisplayText and QuotedText test for a
 * variable name first and, when there is one, leave the other parts out. EqualityKey applies the
 * owner and case rules of the pairwise comparison, so that lookups can index names.
 */
#include "model/object_name.h"

#include "model/model_text.h"
#include "model/sql_quoting.h"

namespace kestrum {

namespace {
const QString kDbo = QStringLiteral("dbo");
}

// CloneOwned compares the dynamic types of copy and original and throws EQFInternalError when they
// differ, so a derived class must override this.
std::unique_ptr<TQFSQLObjectName> TQFSQLObjectName::Clone() const
{
    return std::make_unique<TQFSQLObjectName>(*this);
}

// An empty value never creates the optional block; in an existing block it overwrites the member
// and the block stays.
void TQFSQLObjectName::SetVariableName(const QString &name)
{
    m_rare.SetMember(&TQFSQLObjectNameRareParts::VariableName, name, !name.isEmpty());
}

void TQFSQLObjectName::SetServer(const QString &server)
{
    m_rare.SetMember(&TQFSQLObjectNameRareParts::Server, server, !server.isEmpty());
}

void TQFSQLObjectName::SetDatabase(const QString &database)
{
    m_rare.SetMember(&TQFSQLObjectNameRareParts::Database, database, !database.isEmpty());
}

void TQFSQLObjectName::Assign(const TQFSQLObjectName &source)
{
    m_rare = source.m_rare;
    Owner = source.Owner;
    Name = source.Name;
}

bool TQFSQLObjectName::HasSameParts(const TQFSQLObjectName &other) const
{
    // The accessors give empty text when the optional block is absent, so a name without the block
    // equals one whose block holds only empty texts.
    return Owner == other.Owner && Name == other.Name && VariableName() == other.VariableName() &&
           Server() == other.Server() && Database() == other.Database();
}

bool TQFSQLObjectName::IsDbo() const
{
    return SameText(Owner, kDbo);
}

bool TQFSQLObjectName::HasDefaultOwner() const
{
    return Owner.isEmpty() || IsDbo();
}

bool TQFSQLObjectName::SameOwner(const TQFSQLObjectName &other) const
{
    // An empty owner and "DBO" match here; the plain text comparison below would tell them apart.
    if (HasDefaultOwner() && other.HasDefaultOwner())
        return true;
    return SameText(Owner, other.Owner);
}

bool TQFSQLObjectName::Equals(const TQFSQLObjectName *other) const
{
    if (!other)
        return false;
    if (!VariableName().isEmpty())
        return SameText(VariableName(), other->VariableName());
    return SameOwner(*other) && SameText(Name, other->Name);
}

QString TQFSQLObjectName::EqualityKey() const
{
    if (!VariableName().isEmpty())
        return QLatin1Char('\x01') + NameKey(VariableName());
    const QString owner = HasDefaultOwner() ? kDbo : NameKey(Owner);
    // The separator cannot occur in a key made of a real owner, so "a.b"+"c" and "a"+"b.c"
    // stay apart.
    return owner + QLatin1Char('\x02') + NameKey(Name);
}

QString TQFSQLObjectName::DisplayText(bool omitOwnerWhenLocal) const
{
    if (!VariableName().isEmpty())
        return VariableName();
    const bool remote = !Database().isEmpty() || !Server().isEmpty();
    QString result = Name;
    if (!omitOwnerWhenLocal || remote)
        result = (Owner.isEmpty() ? kDbo : Owner) + QLatin1Char('.') + result;
    // With only a server set, the empty database still contributes its dot: server S and name T
    // give "S..dbo.T".
    if (remote)
        result = Database() + QLatin1Char('.') + result;
    if (!Server().isEmpty())
        result = Server() + QLatin1Char('.') + result;
    return result;
}

QString TQFSQLObjectName::ShortText(bool omitDbo) const
{
    if (Owner.isEmpty() || (omitDbo && IsDbo()))
        return Name;
    return Owner + QLatin1Char('.') + Name;
}

QString TQFSQLObjectName::QuotedText(const TSQLScripter &scripter, bool omitDbo, bool omitEmptyOwner,
                                     bool quoteOnlyWhenNeeded) const
{
    if (!VariableName().isEmpty()) {
        // A table variable is never bracketed: [@t] would name a table called "@t".
        return ConditionalQuoted(scripter, VariableName(), true);
    }
    const bool remote = !Database().isEmpty() || !Server().isEmpty();
    QString result = ConditionalQuoted(scripter, Name, quoteOnlyWhenNeeded);
    // omitDbo drops dbo from local names only, since the next test lets a remote name keep its
    // owner. A local name with an empty owner gets no prefix, whatever omitEmptyOwner says.
    const bool ownerCounts = !Owner.isEmpty() && (!omitDbo || !IsDbo());
    if (remote || ownerCounts) {
        if (!Owner.isEmpty())
            result = ConditionalQuoted(scripter, Owner, quoteOnlyWhenNeeded) + QLatin1Char('.') + result;
        else if (!omitEmptyOwner)
            result = ConditionalQuoted(scripter, kDbo, quoteOnlyWhenNeeded) + QLatin1Char('.') + result;
    }
    if (remote) {
        // The extra dot keeps the owner's place open: database D and name T give D..T, whereas D.T
        // would make D read as the owner.
        if (omitEmptyOwner && Owner.isEmpty())
            result = QLatin1Char('.') + result;
        result = ConditionalQuoted(scripter, Database(), quoteOnlyWhenNeeded) + QLatin1Char('.') + result;
        if (!Server().isEmpty())
            result = ConditionalQuoted(scripter, Server(), quoteOnlyWhenNeeded) + QLatin1Char('.') + result;
    }
    return result;
}

QString TQFSQLObjectName::QualifiedQuoted(const TSQLScripter &scripter) const
{
    return QuotedOwnerAndName(scripter, Owner, Name);
}

TQFSQLColumnName::TQFSQLColumnName(const TQFSQLObjectName &source) : TQFSQLObjectName(source)
{
    // A plain object name as source leaves ColumnName empty.
    if (auto column = dynamic_cast<const TQFSQLColumnName *>(&source))
        ColumnName = column->ColumnName;
}

std::unique_ptr<TQFSQLObjectName> TQFSQLColumnName::Clone() const
{
    return std::make_unique<TQFSQLColumnName>(*this);
}

bool TQFSQLColumnName::Equals(const TQFSQLObjectName *other) const
{
    auto column = dynamic_cast<const TQFSQLColumnName *>(other);
    // A null other also fails the cast and so yields false.
    return column && Name == column->Name && ColumnName == column->ColumnName;
}

} // namespace kestrum

