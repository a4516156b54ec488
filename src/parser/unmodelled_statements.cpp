// Valid statements of later servers that the model has no object for: creation scripts hold
// them beside the schema (database options, statistics, index maintenance, XML schema
// collection additions), and reading them must neither report them as faults nor lose the
// statements that follow them in the batch.
#include "parser/sql_parser.h"
#include "parser/keyword_match.h"

#include "model/database_structure.h"
#include "model/other_objects.h"

namespace kestrum {
namespace {


template <std::size_t N>
bool isOneOf(QStringView token, const QStringView (&words)[N])
{
    for (QStringView word : words)
        if (IsKeyword(token, word))
            return true;
    return false;
}

// Server- and database-level statements: nothing of them belongs to a schema comparison.
constexpr QStringView kPassedOverCreates[] = {
    u"DATABASE", u"STATISTICS", u"LOGIN", u"ENDPOINT", u"CREDENTIAL", u"MASTER", u"CERTIFICATE",
    u"SYMMETRIC", u"ASYMMETRIC", u"EVENT", u"SERVER", u"RESOURCE", u"WORKLOAD", u"BROKER",
    u"ROUTE", u"REMOTE", u"CRYPTOGRAPHIC", u"AVAILABILITY", u"SPATIAL", u"COLUMN",
};

struct UnsupportedKind
{
    QStringView first;
    // A second keyword that belongs to the kind («PARTITION FUNCTION»); empty for none.
    QStringView second;
    QStringView description;
};

// Objects of a schema that the model does not hold: listed as unsupported so that a comparison
// shows them.
constexpr UnsupportedKind kUnsupportedCreates[] = {
    {u"SEQUENCE", {}, u"Create Sequence: "},
    {u"SYNONYM", {}, u"Create Synonym: "},
    {u"AGGREGATE", {}, u"Create Aggregate: "},
    {u"PARTITION", u"FUNCTION", u"Create Partition Function: "},
    {u"PARTITION", u"SCHEME", u"Create Partition Scheme: "},
    {u"APPLICATION", u"ROLE", u"Create Application Role: "},
    {u"SECURITY", u"POLICY", u"Create Security Policy: "},
};

// Objects the model does not hold, dropped (their CREATE is kept as an unsupported object).
constexpr QStringView kPassedOverDrops[] = {
    u"SEQUENCE", u"SYNONYM", u"AGGREGATE", u"PARTITION", u"APPLICATION", u"SECURITY", u"ASSEMBLY",
    u"QUEUE", u"SERVICE", u"CONTRACT", u"MESSAGE", u"FULLTEXT", u"SEARCH", u"EXTERNAL",
};

constexpr QStringView kPassedOverAlters[] = {
    u"DATABASE", u"INDEX", u"XML", u"SCHEMA", u"AUTHORIZATION", u"LOGIN", u"USER", u"ROLE",
    u"FULLTEXT", u"ASSEMBLY", u"QUEUE", u"SERVICE", u"MESSAGE", u"CONTRACT", u"CERTIFICATE",
    u"MASTER", u"SYMMETRIC", u"ASYMMETRIC", u"PARTITION", u"SEQUENCE", u"SERVER", u"ENDPOINT",
    u"CREDENTIAL", u"AVAILABILITY", u"RESOURCE", u"WORKLOAD", u"EVENT", u"APPLICATION",
    u"SEARCH", u"SECURITY", u"EXTERNAL", u"COLUMN", u"BROKER", u"REMOTE", u"ROUTE",
    u"CRYPTOGRAPHIC", u"SYNONYM",
};

} // namespace

void TDBSQLParser::SkipDatabaseStatement(QStringView firstWord)
{
    QString collation;
    SkipStatement(firstWord, &collation);
    // The collation every column without one of its own takes. A SQLCMD variable («$(x)»)
    // says nothing about it; the last database statement that names one is taken (a script
    // sets up the database it then fills).
    if (m_structure && !collation.isEmpty() && collation.front().isLetter())
        m_structure->DefaultCollation = collation;
}

bool TDBSQLParser::ParseUnmodelledCreate(QStringView keyword)
{
    if (IsKeyword(keyword, u"DATABASE")) {
        SkipDatabaseStatement(u"CREATE");
        return true;
    }
    if (isOneOf(keyword, kPassedOverCreates)) {
        SkipStatement(u"CREATE");
        return true;
    }
    for (const UnsupportedKind &kind : kUnsupportedCreates) {
        if (!IsKeyword(keyword, kind.first))
            continue;
        if (!kind.second.isEmpty()) {
            if (!NextTokenIs(kind.second))
                continue;
            GetTokenView();
        }
        TQFSQLObjectName name;
        ReadObjectName(name);
        SkipStatement(u"CREATE");
        if (m_structure) {
            auto unsupported = std::make_unique<TDBUnsupportedObject>(name);
            unsupported->Description = kind.description.toString() + name.DisplayText();
            unsupported->StatementText.Set(StatementText(), &TextStore());
            m_structure->AddUnsupported(std::move(unsupported));
        }
        return true;
    }
    return false;
}

bool TDBSQLParser::ParseUnmodelledDrop(QStringView keyword)
{
    if (!isOneOf(keyword, kPassedOverCreates) && !isOneOf(keyword, kPassedOverDrops))
        return false;
    SkipStatement(u"DROP");
    return true;
}

bool TDBSQLParser::ParseUnmodelledAlter()
{
    if (IsKeyword(PeekTokenView(), u"DATABASE")) {
        SkipDatabaseStatement(u"ALTER");
        return true;
    }
    if (IsKeyword(PeekTokenView(), u"AUTHORIZATION")) {
        GetTokenView();
        ParseAlterAuthorization();
        return true;
    }
    if (!isOneOf(PeekTokenView(), kPassedOverAlters))
        return false;
    SkipStatement(u"ALTER");
    return true;
}

} // namespace kestrum
