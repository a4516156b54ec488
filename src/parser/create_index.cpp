// CREATE INDEX and CREATE [PRIMARY] XML INDEX: the index is attached to its table or view.

#include "parser/sql_parser.h"
#include "parser/table_reader_support.h"

#include "model/database_structure.h"
#include "model/db_constraint.h"

namespace kestrum {

using namespace tablereader;

namespace {

const QString kUnusualIndex = QStringLiteral("ParseCreateIndex encountered an unusual situation, unable to parse constaraint.");

// INCLUDE [(] columns [)]
void readIncludedColumns(TDBSQLParser &parser, TDBConstraint &index)
{
    const bool parenthesised = parser.SkipKeyword(u"(");
    bool tooMany = false;
    do {
        if (parser.PeekTokenView() == u")" || parser.PeekTokenView().isEmpty())
            break;
        const QString name = parser.ReadIdentifier();
        // Far beyond what the server allows: said once, and the names past it are read over.
        if (index.IncludedColumns().Count() < TQFSQLKeyColumnList::kMaxColumns) {
            index.AddIncludedColumn(name);
        } else if (!tooMany) {
            parser.LogParseError(QStringLiteral("MORE THAN %1 INCLUDED COLUMNS, \"%2\" AND THOSE AFTER IT ARE IGNORED")
                                     .arg(TQFSQLKeyColumnList::kMaxColumns)
                                     .arg(name));
            tooMany = true;
        }
    } while (parser.SkipKeyword(u","));
    if (parenthesised)
        parser.SkipKeyword(u")");
}

// WHERE condition of a filtered index, up to WITH, ON or the end of the statement: its tokens
// joined with one blank wherever whitespace stood, string literals kept as written (as the
// condition of a check constraint is kept).
QString readFilter(TDBSQLParser &parser)
{
    QString text;
    QString literal;
    int depth = 0;
    for (;;) {
        const QStringView next = parser.PeekTokenView();
        if (next.isEmpty() || IsKeyword(next, u"GO"))
            break;
        if (depth == 0 && (next == u";" || next == u")" || IsKeyword(next, u"WITH") ||
                           IsKeyword(next, u"ON") || IsKeyword(next, u"FILESTREAM_ON") ||
                           parser.NextTokenStartsStatement()))
            break;
        const bool space = parser.SpaceBeforeToken() && !text.isEmpty();
        QStringView piece;
        if (parser.AtStringLiteral()) {
            parser.ReadLiteral(false, true, literal);
            piece = literal;
        } else {
            piece = parser.GetTokenView();
            if (piece == u"(")
                ++depth;
            else if (piece == u")")
                --depth;
        }
        if (space)
            text += QLatin1Char(' ');
        text += piece;
    }
    return text;
}

// Attaches the index to its table or view, adding the statement to the operation that created
// it. False when there is no such table or view.
bool attachIndex(TDBSQLParser &parser, const TQFSQLObjectName &tableName, std::unique_ptr<TDBConstraint> index)
{
    TDBStructure *structure = parser.Structure();
    TQFSQLTableViewBase *owner = structure ? structure->TableOrView(tableName) : nullptr;
    if (!owner)
        return false;
    AppendToCreatingOperation(parser, *owner);
    AttachConstraint(parser, *owner, std::move(index));
    return true;
}

} // namespace

void TDBSQLParser::ParseCreateIndex(const TQFSQLObjectName &indexName, bool unique, bool clustered, bool columnStore)
{
    const QString on = PeekTokenView().toString();
    if (!IsKeyword(on, u"ON")) {
        LogParseError(QStringLiteral("CREATE INDEX ... \"ON\" EXPECTED, BUT \"%1\" FOUND").arg(on));
        return;
    }
    GetTokenView();
    TQFSQLObjectName tableName;
    ReadObjectName(tableName);

    std::unique_ptr<TDBConstraint> index;
    // A clustered columnstore index names no columns.
    const bool columnList = SkipKeyword(u"(");
    if (columnList || columnStore) {
        index = std::make_unique<TDBConstraint>(TConstraintKind::ckIndex, indexName.Name);
        index->IsClustered = clustered;
        index->IsUnique = unique;
        index->IsColumnStore = columnStore;
        if (columnList)
            ReadKeyColumns(*this, index->Columns,
                           QStringLiteral("CREATE INDEX ... ( ... \")\" EXPECTED, BUT \"%1\" FOUND"));
        // The clauses of later servers come in a fixed order, older scripts vary: any order.
        for (;;) {
            const QStringView next = PeekTokenView();
            if (IsKeyword(next, u"WITH")) {
                ParseIndexWithOptions(*index, true);
            } else if (IsKeyword(next, u"INCLUDE")) {
                GetTokenView();
                readIncludedColumns(*this, *index);
            } else if (IsKeyword(next, u"WHERE")) {
                GetTokenView();
                index->SetFilterText(readFilter(*this));
            } else if (IsKeyword(next, u"ON") || IsKeyword(next, u"FILESTREAM_ON")) {
                ParseConstraintFileGroups(*index);
            } else {
                break;
            }
        }
    }

    if (!index) {
        LogParseError(kUnusualIndex);
        return;
    }
    if (!attachIndex(*this, tableName, std::move(index)))
        LogParseError(QStringLiteral("UNABLE TO FIND TABLE/VIEW \"%1\" REFERRED TO BY CREATE INDEX \"%2\" STATEMENT")
                          .arg(tableName.ShortText(false), indexName.Name));
}

void TDBSQLParser::ParseCreateXmlIndex(const TQFSQLObjectName &indexName, bool primary)
{
    const QString on = PeekTokenView().toString();
    if (!IsKeyword(on, u"ON")) {
        LogParseError(QStringLiteral("CREATE [PRIMARY] XML INDEX ... \"ON\" EXPECTED, BUT \"%1\" FOUND").arg(on));
        return;
    }
    GetTokenView();
    TQFSQLObjectName tableName;
    ReadObjectName(tableName);

    std::unique_ptr<TDBConstraint> index;
    if (SkipKeyword(u"(")) {
        index = std::make_unique<TDBConstraint>(TConstraintKind::ckXmlIndex, indexName.Name);
        index->IsPrimaryXml = primary;
        ReadKeyColumns(*this, index->Columns,
                       QStringLiteral("CREATE [PRIMARY] XML INDEX ... ON ... ( ... \")\" EXPECTED, BUT \"%1\" FOUND"));
        if (SkipKeyword(u"USING")) {
            const QString xmlWord = PeekTokenView().toString();
            QString indexWord;
            if (IsKeyword(xmlWord, u"XML")) {
                GetTokenView();
                indexWord = PeekTokenView().toString();
            }
            if (!IsKeyword(xmlWord, u"XML")) {
                LogParseError(QStringLiteral("CREATE [PRIMARY] XML INDEX ... ON ... ( ... ) USING \"XML\" EXPECTED, BUT \"%1\" FOUND")
                                  .arg(xmlWord));
            } else if (!IsKeyword(indexWord, u"INDEX")) {
                LogParseError(QStringLiteral("CREATE [PRIMARY] XML INDEX ... ON ... ( ... ) USING XML \"INDEX\" EXPECTED, BUT \"%1\" FOUND")
                                  .arg(indexWord));
            } else {
                GetTokenView();
                auto primaryName = std::make_unique<TQFSQLObjectName>();
                ReadObjectName(*primaryName);
                index->SetPrimaryXmlIndex(std::move(primaryName));
                if (SkipKeyword(u"FOR")) {
                    const QString kind = PeekTokenView().toString();
                    if (IsKeyword(kind, u"VALUE") || IsKeyword(kind, u"PATH") ||
                        IsKeyword(kind, u"PROPERTY")) {
                        GetTokenView();
                        index->SetXmlIndexFor(kind.toUpper());
                    } else {
                        LogParseError(QStringLiteral("CREATE [PRIMARY] XML INDEX ... ON ... ( ... ) USING XML INDEX ... FOR "
                                                     "\"VALUE\"/\"PATH\"/\"PROPERTY\" EXPECTED, BUT \"%1\" FOUND")
                                          .arg(kind));
                    }
                }
            }
        }
        if (IsKeyword(PeekTokenView(), u"WITH"))
            ParseIndexWithOptions(*index, true);
    }

    if (!index) {
        LogParseError(kUnusualIndex);
        return;
    }
    if (!attachIndex(*this, tableName, std::move(index)))
        LogParseError(QStringLiteral("UNABLE TO FIND TABLE/VIEW \"%1\" REFERRED TO BY CREATE [PRIMARY] XML INDEX \"%2\" STATEMENT")
                          .arg(tableName.ShortText(false), indexName.Name));
}

} // namespace kestrum
