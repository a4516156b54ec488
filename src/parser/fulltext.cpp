// CREATE FULLTEXT INDEX and CREATE FULLTEXT CATALOG.

#include "parser/sql_parser.h"
#include "parser/table_reader_support.h"

#include "model/database_structure.h"
#include "model/fulltext_catalog.h"
#include "model/sql_index.h"
#include "model/sql_table.h"

namespace kestrum {

using namespace tablereader;

namespace {

// A value that may be a name in brackets, a string or a number (LANGUAGE 1033, 'English').
QString readValue(TDBSQLParser &parser)
{
    const QStringView next = parser.PeekTokenView();
    if (next == u"[" || next == u"\"")
        return parser.ReadIdentifier();
    QString value;
    parser.ReadLiteral(false, true, value);
    return value;
}

// ON catalog [, FILEGROUP fg] or ON (FILEGROUP fg, catalog) in either order.
void readCatalogClause(TDBSQLParser &parser, TQFSQLFullTextIndex &index)
{
    if (!parser.SkipKeyword(u"(")) {
        index.Catalog = parser.ReadIdentifier();
        if (parser.SkipKeyword(u",")) {
            parser.SkipKeyword(u"FILEGROUP");
            index.FileGroup = parser.ReadIdentifier();
        }
        return;
    }
    for (;;) {
        if (parser.SkipKeyword(u"FILEGROUP"))
            index.FileGroup = parser.ReadIdentifier();
        else
            index.Catalog = parser.ReadIdentifier();
        if (parser.SkipKeyword(u","))
            continue;
        break;
    }
    const QString close = parser.PeekTokenView().toString();
    if (close == u")")
        parser.GetTokenView();
    else
        parser.LogParseError(
            QStringLiteral("CREATE FULLTEXT INDEX ON ... KEY INDEX ON ( ... \")\" EXPECTED, BUT \"%1\" FOUND INSTEAD").arg(close));
}

// WITH [(] CHANGE_TRACKING [=] value | NO POPULATION | STOPLIST [=] name {, ...} [)]
void readFullTextOptions(TDBSQLParser &parser, TQFSQLFullTextIndex &index)
{
    const bool parenthesised = parser.SkipKeyword(u"(");
    for (;;) {
        const QString option = parser.PeekTokenView().toString();
        if (IsKeyword(option, u"CHANGE_TRACKING")) {
            parser.GetTokenView();
            parser.SkipKeyword(u"=");
            index.ChangeTracking = parser.GetTokenView().toString().toUpper();
        } else if (IsKeyword(option, u"NO")) {
            parser.GetTokenView();
            if (parser.SkipKeyword(u"POPULATION"))
                index.NoPopulation = true;
        } else if (IsKeyword(option, u"STOPLIST")) {
            parser.GetTokenView();
            parser.SkipKeyword(u"=");
            index.StopList = parser.ReadIdentifier();
        } else if (IsKeyword(option, u"SEARCH") || IsKeyword(option, u"PROPERTY")) {
            // SEARCH PROPERTY LIST [=] name (SQL Server 2012): not kept.
            parser.GetTokenView();
            parser.SkipKeyword(u"PROPERTY");
            parser.SkipKeyword(u"LIST");
            parser.SkipKeyword(u"=");
            parser.ReadIdentifier();
        } else {
            break;
        }
        if (!parser.SkipKeyword(u","))
            break;
    }
    if (!parenthesised)
        return;
    const QString close = parser.PeekTokenView().toString();
    if (close == u")")
        parser.GetTokenView();
    else
        parser.LogParseError(
            QStringLiteral("CREATE FULLTEXT INDEX ON ... KEY INDEX ON (...) WITH ( ... \")\" EXPECTED, BUT \"%1\" FOUND INSTEAD")
                .arg(close));
}

} // namespace

void TDBSQLParser::ParseCreateFullTextIndex()
{
    const QString on = PeekTokenView().toString();
    if (!IsKeyword(on, u"ON")) {
        LogParseError(QStringLiteral("CREATE FULLTEXT INDEX \"ON\" EXPECTED, BUT \"%1\" FOUND INSTEAD").arg(on));
        return;
    }
    GetTokenView();
    TQFSQLObjectName tableName;
    ReadObjectName(tableName);
    auto index = std::make_unique<TQFSQLFullTextIndex>();

    if (SkipKeyword(u"(")) {
        for (;;) {
            const QString next = PeekTokenView().toString();
            if (next.isEmpty() || next == u")")
                break;
            const QString column = ReadIdentifier();
            QString typeColumn;
            QString language;
            for (;;) {
                if (NextTokensAre({u"TYPE", u"COLUMN"})) {
                    GetTokenView();
                    GetTokenView();
                    typeColumn = ReadIdentifier();
                } else if (SkipKeyword(u"LANGUAGE")) {
                    language = readValue(*this);
                } else if (!SkipKeyword(u"STATISTICAL_SEMANTICS")) {
                    break;
                }
            }
            index->AddFullTextColumn(column, typeColumn, language);
            if (!SkipKeyword(u","))
                break;
        }
        const QString close = PeekTokenView().toString();
        if (close == u")")
            GetTokenView();
        else
            LogParseError(QStringLiteral("CREATE FULLTEXT INDEX ON ... ( ... \")\" EXPECTED, BUT \"%1\" FOUND INSTEAD").arg(close));
    }

    const QString key = PeekTokenView().toString();
    if (!IsKeyword(key, u"KEY")) {
        LogParseError(QStringLiteral("CREATE FULLTEXT INDEX ON ... ON \"KEY\" EXPECTED, BUT \"%1\" FOUND INSTEAD").arg(key));
    } else {
        GetTokenView();
        const QString indexWord = PeekTokenView().toString();
        if (!IsKeyword(indexWord, u"INDEX")) {
            LogParseError(QStringLiteral("CREATE FULLTEXT INDEX ON ... ON KEY \"INDEX\" EXPECTED, BUT \"%1\" FOUND INSTEAD").arg(indexWord));
        } else {
            GetTokenView();
            auto keyIndex = std::make_unique<TQFSQLObjectName>();
            ReadObjectName(*keyIndex);
            index->KeyIndex = std::move(keyIndex);
            if (SkipKeyword(u"ON"))
                readCatalogClause(*this, *index);
            if (SkipKeyword(u"WITH"))
                readFullTextOptions(*this, *index);
        }
    }

    TDBStructure *structure = Structure();
    TQFSQLTable *table = structure ? structure->TableByBareName(tableName) : nullptr;
    if (!table) {
        if (structure && structure->ViewByName(tableName))
            LogParseError(QStringLiteral("ParseCreateFullTextIndex encountered an unusual situation - full text index only supported for tables"));
        else
            LogParseError(QStringLiteral("UNABLE TO FIND TABLE/VIEW \"%1\" REFERRED TO BY CREATE FULLTEXT INDEX STATEMENT")
                              .arg(tableName.ShortText(false)));
        return;
    }
    AppendToCreatingOperation(*this, *table);
    table->AddIndex(std::move(index));
}

void TDBSQLParser::ParseCreateFullTextCatalog(const TQFSQLObjectName &name, TScriptOperation *operation)
{
    auto catalog = std::make_unique<TQFSQLFullTextCatalog>(name);
    for (;;) {
        const QString clause = PeekTokenView().toString();
        if (IsKeyword(clause, u"ON")) {
            GetTokenView();
            const QString filegroup = PeekTokenView().toString();
            if (!IsKeyword(filegroup, u"FILEGROUP")) {
                LogParseError(QStringLiteral("CREATE FULLTEXT CATALOG ... ON \"FILEGROUP\" EXPECTED, BUT \"%1\" FOUND INSTEAD.").arg(filegroup));
                break;
            }
            GetTokenView();
            catalog->FileGroup = ReadIdentifier();
        } else if (IsKeyword(clause, u"IN")) {
            GetTokenView();
            const QString path = PeekTokenView().toString();
            if (!IsKeyword(path, u"PATH")) {
                LogParseError(QStringLiteral("CREATE FULLTEXT CATALOG ... IN \"PATH\" EXPECTED, BUT \"%1\" FOUND INSTEAD.").arg(path));
                break;
            }
            GetTokenView();
            ReadLiteral(true, false, catalog->Path);
        } else if (IsKeyword(clause, u"WITH")) {
            GetTokenView();
            const QString option = PeekTokenView().toString();
            if (!IsKeyword(option, u"ACCENT_SENSITIVITY")) {
                LogParseError(QStringLiteral("CREATE FULLTEXT CATALOG ... WITH \"ACCENT_SENSITIVITY\" EXPECTED, BUT \"%1\" FOUND INSTEAD.")
                                  .arg(option));
                break;
            }
            GetTokenView();
            const QString equals = PeekTokenView().toString();
            if (equals != u"=") {
                LogParseError(QStringLiteral("CREATE FULLTEXT CATALOG ... WITH ACCENT_SENSITIVITY \"=\" EXPECTED, BUT \"%1\" FOUND INSTEAD.")
                                  .arg(equals));
                break;
            }
            GetTokenView();
            const QString value = PeekTokenView().toString();
            if (!IsKeyword(value, u"ON") && !IsKeyword(value, u"OFF")) {
                LogParseError(QStringLiteral("CREATE FULLTEXT CATALOG ... WITH ACCENT_SENSITIVITY = \"ON\"/\"OFF\" EXPECTED, BUT \"%1\" FOUND INSTEAD.")
                                  .arg(value));
                break;
            }
            GetTokenView();
            catalog->AccentSensitive = IsKeyword(value, u"ON");
        } else if (IsKeyword(clause, u"AS")) {
            GetTokenView();
            const QString defaultWord = PeekTokenView().toString();
            if (!IsKeyword(defaultWord, u"DEFAULT")) {
                LogParseError(QStringLiteral("CREATE FULLTEXT CATALOG ... AS \"DEFAULT\" EXPECTED, BUT \"%1\" FOUND INSTEAD.").arg(defaultWord));
                break;
            }
            GetTokenView();
            catalog->IsDefault = true;
        } else if (IsKeyword(clause, u"AUTHORIZATION")) {
            GetTokenView();
            catalog->Owner = ReadIdentifier();
        } else {
            break;
        }
    }

    if (!m_structure)
        return;
    TQFSQLFullTextCatalog *added = m_structure->AddFullTextCatalog(std::move(catalog));
    if (operation)
        operation->Object = added;
}

} // namespace kestrum
