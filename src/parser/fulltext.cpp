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
    if (!Accept(parser, QLatin1StringView("(")) ) {
        index.Catalog = parser.ReadIdentifier();
        if (Accept(parser, QLatin1StringView(","))) {
            Accept(parser, QLatin1StringView("FILEGROUP"));
            index.FileGroup = parser.ReadIdentifier();
        }
        return;
    }
    for (;;) {
        if (Accept(parser, QLatin1StringView("FILEGROUP")))
            index.FileGroup = parser.ReadIdentifier();
        else
            index.Catalog = parser.ReadIdentifier();
        if (Accept(parser, QLatin1StringView(",")))
            continue;
        break;
    }
    const QString close = Peek(parser);
    if (close == u")")
        parser.GetTokenView();
    else
        parser.LogParseError(
            QStringLiteral("CREATE FULLTEXT INDEX ON ... KEY INDEX ON ( ... \")\" EXPECTED, BUT \"%1\" FOUND INSTEAD").arg(close));
}

// WITH [(] CHANGE_TRACKING [=] value | NO POPULATION | STOPLIST [=] name {, ...} [)]
void readFullTextOptions(TDBSQLParser &parser, TQFSQLFullTextIndex &index)
{
    const bool parenthesised = Accept(parser, QLatin1StringView("("));
    for (;;) {
        const QString option = Peek(parser);
        if (Is(option, QLatin1StringView("CHANGE_TRACKING"))) {
            parser.GetTokenView();
            Accept(parser, QLatin1StringView("="));
            index.ChangeTracking = Get(parser).toUpper();
        } else if (Is(option, QLatin1StringView("NO"))) {
            parser.GetTokenView();
            if (Accept(parser, QLatin1StringView("POPULATION")))
                index.NoPopulation = true;
        } else if (Is(option, QLatin1StringView("STOPLIST"))) {
            parser.GetTokenView();
            Accept(parser, QLatin1StringView("="));
            index.StopList = parser.ReadIdentifier();
        } else if (Is(option, QLatin1StringView("SEARCH")) || Is(option, QLatin1StringView("PROPERTY"))) {
            // SEARCH PROPERTY LIST [=] name (SQL Server 2012): not kept.
            parser.GetTokenView();
            Accept(parser, QLatin1StringView("PROPERTY"));
            Accept(parser, QLatin1StringView("LIST"));
            Accept(parser, QLatin1StringView("="));
            parser.ReadIdentifier();
        } else {
            break;
        }
        if (!Accept(parser, QLatin1StringView(",")))
            break;
    }
    if (!parenthesised)
        return;
    const QString close = Peek(parser);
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
    const QString on = Peek(*this);
    if (!Is(on, QLatin1StringView("ON"))) {
        LogParseError(QStringLiteral("CREATE FULLTEXT INDEX \"ON\" EXPECTED, BUT \"%1\" FOUND INSTEAD").arg(on));
        return;
    }
    GetTokenView();
    TQFSQLObjectName tableName;
    ReadObjectName(tableName);
    auto index = std::make_unique<TQFSQLFullTextIndex>();

    if (Accept(*this, QLatin1StringView("("))) {
        for (;;) {
            const QString next = Peek(*this);
            if (next.isEmpty() || next == u")")
                break;
            const QString column = ReadIdentifier();
            QString typeColumn;
            QString language;
            for (;;) {
                if (NextTwoAre(*this, QLatin1StringView("TYPE COLUMN"))) {
                    GetTokenView();
                    GetTokenView();
                    typeColumn = ReadIdentifier();
                } else if (Accept(*this, QLatin1StringView("LANGUAGE"))) {
                    language = readValue(*this);
                } else if (!Accept(*this, QLatin1StringView("STATISTICAL_SEMANTICS"))) {
                    break;
                }
            }
            index->AddFullTextColumn(column, typeColumn, language);
            if (!Accept(*this, QLatin1StringView(",")))
                break;
        }
        const QString close = Peek(*this);
        if (close == u")")
            GetTokenView();
        else
            LogParseError(QStringLiteral("CREATE FULLTEXT INDEX ON ... ( ... \")\" EXPECTED, BUT \"%1\" FOUND INSTEAD").arg(close));
    }

    const QString key = Peek(*this);
    if (!Is(key, QLatin1StringView("KEY"))) {
        LogParseError(QStringLiteral("CREATE FULLTEXT INDEX ON ... ON \"KEY\" EXPECTED, BUT \"%1\" FOUND INSTEAD").arg(key));
    } else {
        GetTokenView();
        const QString indexWord = Peek(*this);
        if (!Is(indexWord, QLatin1StringView("INDEX"))) {
            LogParseError(QStringLiteral("CREATE FULLTEXT INDEX ON ... ON KEY \"INDEX\" EXPECTED, BUT \"%1\" FOUND INSTEAD").arg(indexWord));
        } else {
            GetTokenView();
            auto keyIndex = std::make_unique<TQFSQLObjectName>();
            ReadObjectName(*keyIndex);
            index->KeyIndex = std::move(keyIndex);
            if (Accept(*this, QLatin1StringView("ON")))
                readCatalogClause(*this, *index);
            if (Accept(*this, QLatin1StringView("WITH")))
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
        const QString clause = Peek(*this);
        if (Is(clause, QLatin1StringView("ON"))) {
            GetTokenView();
            const QString filegroup = Peek(*this);
            if (!Is(filegroup, QLatin1StringView("FILEGROUP"))) {
                LogParseError(QStringLiteral("CREATE FULLTEXT CATALOG ... ON \"FILEGROUP\" EXPECTED, BUT \"%1\" FOUND INSTEAD.").arg(filegroup));
                break;
            }
            GetTokenView();
            catalog->FileGroup = ReadIdentifier();
        } else if (Is(clause, QLatin1StringView("IN"))) {
            GetTokenView();
            const QString path = Peek(*this);
            if (!Is(path, QLatin1StringView("PATH"))) {
                LogParseError(QStringLiteral("CREATE FULLTEXT CATALOG ... IN \"PATH\" EXPECTED, BUT \"%1\" FOUND INSTEAD.").arg(path));
                break;
            }
            GetTokenView();
            ReadLiteral(true, false, catalog->Path);
        } else if (Is(clause, QLatin1StringView("WITH"))) {
            GetTokenView();
            const QString option = Peek(*this);
            if (!Is(option, QLatin1StringView("ACCENT_SENSITIVITY"))) {
                LogParseError(QStringLiteral("CREATE FULLTEXT CATALOG ... WITH \"ACCENT_SENSITIVITY\" EXPECTED, BUT \"%1\" FOUND INSTEAD.")
                                  .arg(option));
                break;
            }
            GetTokenView();
            const QString equals = Peek(*this);
            if (equals != u"=") {
                LogParseError(QStringLiteral("CREATE FULLTEXT CATALOG ... WITH ACCENT_SENSITIVITY \"=\" EXPECTED, BUT \"%1\" FOUND INSTEAD.")
                                  .arg(equals));
                break;
            }
            GetTokenView();
            const QString value = Peek(*this);
            if (!Is(value, QLatin1StringView("ON")) && !Is(value, QLatin1StringView("OFF"))) {
                LogParseError(QStringLiteral("CREATE FULLTEXT CATALOG ... WITH ACCENT_SENSITIVITY = \"ON\"/\"OFF\" EXPECTED, BUT \"%1\" FOUND INSTEAD.")
                                  .arg(value));
                break;
            }
            GetTokenView();
            catalog->AccentSensitive = Is(value, QLatin1StringView("ON"));
        } else if (Is(clause, QLatin1StringView("AS"))) {
            GetTokenView();
            const QString defaultWord = Peek(*this);
            if (!Is(defaultWord, QLatin1StringView("DEFAULT"))) {
                LogParseError(QStringLiteral("CREATE FULLTEXT CATALOG ... AS \"DEFAULT\" EXPECTED, BUT \"%1\" FOUND INSTEAD.").arg(defaultWord));
                break;
            }
            GetTokenView();
            catalog->IsDefault = true;
        } else if (Is(clause, QLatin1StringView("AUTHORIZATION"))) {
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
