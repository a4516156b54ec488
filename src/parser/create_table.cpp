// CREATE TABLE and the table body shared with table types and table-valued function results.

#include "parser/sql_parser.h"
#include "parser/table_reader_support.h"

#include "model/database_structure.h"
#include "model/db_constraint.h"
#include "model/sql_table.h"

namespace kestrum {

using namespace tablereader;

namespace {

// The keywords that open an unnamed table constraint.
bool opensTableConstraint(QStringView token)
{
    return IsKeyword(token, u"PRIMARY") || IsKeyword(token, u"FOREIGN") ||
           IsKeyword(token, u"UNIQUE") || IsKeyword(token, u"CHECK") ||
           IsKeyword(token, u"DEFAULT") || IsKeyword(token, u"REFERENCES");
}

// INDEX name [UNIQUE] [CLUSTERED|NONCLUSTERED] [HASH] (columns) [WITH (...)] [ON fg] inside a
// table body (SQL Server 2014 and later): the index is kept like one made by CREATE INDEX.
std::unique_ptr<TDBConstraint> readInlineIndex(TDBSQLParser &parser)
{
    parser.GetTokenView(); // INDEX
    auto index = std::make_unique<TDBConstraint>(TConstraintKind::ckIndex, parser.ReadIdentifier());
    for (;;) {
        if (parser.SkipKeyword(u"UNIQUE"))
            index->IsUnique = true;
        else if (parser.SkipKeyword(u"CLUSTERED"))
            index->IsClustered = true;
        else if (parser.SkipKeyword(u"NONCLUSTERED"))
            index->IsClustered = false;
        else if (parser.SkipKeyword(u"HASH"))
            index->IsHash = true;
        else if (parser.SkipKeyword(u"COLUMNSTORE"))
            index->IsColumnStore = true;
        else
            break;
    }
    if (parser.SkipKeyword(u"("))
        ReadKeyColumns(parser, index->Columns,
                       QStringLiteral("CREATE INDEX ... ( ... \")\" EXPECTED, BUT \"%1\" FOUND"));
    if (parser.NextTokenIs(u"WITH"))
        parser.ParseIndexWithOptions(*index, true);
    parser.ParseConstraintFileGroups(*index);
    return index;
}

} // namespace

void TDBSQLParser::ParseCreateTable(const TQFSQLObjectName &name, TScriptOperation &operation, bool insideBegin)
{
    const QString next = PeekTokenView().toString();
    if (next.isEmpty())
        return;
    if (next != u"(") {
        GetTokenView();
        LogParseError(QStringLiteral("CREATE ... <name> \"(\" expected, \"%1\" encountered instead").arg(next));
        return;
    }

    auto table = std::make_unique<TQFSQLTable>(name);
    ParseTableBody(*table);
    table->SqueezeLists();
    for (;;) {
        QString fileGroup = table->FileGroup;
        QString textImage = table->TextImageFileGroup();
        QString fileStream = table->FileStreamFileGroup();
        QString partitionColumn = table->PartitionColumn();
        ParseFileGroups(fileGroup, textImage, fileStream, &partitionColumn);
        table->FileGroup = fileGroup;
        table->SetTextImageFileGroup(textImage);
        table->SetFileStreamFileGroup(fileStream);
        table->SetPartitionColumn(partitionColumn);
        // Table options of later servers (DATA_COMPRESSION, MEMORY_OPTIMIZED, SYSTEM_VERSIONING)
        // describe storage, not schema; they are read so that they raise no message.
        if (!IsKeyword(PeekTokenView(), QLatin1StringView("WITH")))
            break;
        GetTokenView();
        if (PeekTokenView() != u"(")
            break;
        SkipParenthesisedGroup(*this);
    }

    if (!AtEndOfScript()) {
        while (PeekTokenView() == u";")
            GetTokenView();
        const QString after = PeekTokenView().toString();
        // Another statement in the same batch (CREATE TABLE a ... CREATE TABLE b, an ALTER
        // TABLE or INSERT after its table) is the statement loop's to read.
        if (!after.isEmpty() && !IsKeyword(after, u"GO") &&
            !(insideBegin && IsKeyword(after, u"END")) && !NextTokenStartsStatement())
            LogParseError(QStringLiteral("AFTER TABLE DEFINITION \"%1\" FOUND, IGNORED.").arg(after));
    }

    if (SameText(name.Name, QLatin1StringView("dtproperties"))) {
        operation.IsSystemObject = true;
        if (m_skipSystemObjects)
            return;
    }
    if (!m_structure)
        return;
    operation.Object = m_structure->AddTable(std::move(table));
}

void TDBSQLParser::ParseTableBody(TQFSQLTable &table)
{
    if (PeekTokenView() != u"(")
        return;
    GetTokenView();
    const TQFSQLObjectName tableName = table.ObjectName ? *table.ObjectName : TQFSQLObjectName();

    bool afterComma = false;
    while (!AtEndOfScript()) {
        const QStringView next = PeekTokenView();
        if (next.isEmpty())
            break;
        if (IsChar(next, u')')) {
            GetTokenView();
            // The server accepts a comma after the last item (scripts kept by hand often have
            // one); an empty list is an error.
            if (!afterComma)
                LogParseError(QStringLiteral("UNEXPECTED PARSING CONDITION - FIELD NAMED \")\""));
            return;
        }

        MarkGuard marks(*this);
        // The view into the tokenizer is only looked at before the first read below.
        const bool named = IsKeyword(next, u"CONSTRAINT");
        if (named || opensTableConstraint(next)) {
            auto constraint = std::make_unique<TDBConstraint>();
            try {
                const bool unnamed = !named;
                // A table-level DEFAULT is reported by the constraint reader and names no
                // column, so nothing of it is kept.
                if (ParseConstraint(tableName, *constraint, false, unnamed, false) &&
                    constraint->Kind != TConstraintKind::ckNone && constraint->Kind != TConstraintKind::ckDefault)
                    AttachConstraint(*this, table, std::move(constraint));
            } catch (const EQFStatementAbandoned &) {
                throw; // reported already; the statement is given up
            } catch (const std::exception &) {
                // A constraint that cannot be built is left out; the body reads on.
                marks.Restore();
            }
        } else if (IsKeyword(next, u"INDEX")) {
            try {
                AttachConstraint(*this, table, readInlineIndex(*this));
            } catch (const EQFStatementAbandoned &) {
                throw; // reported already; the statement is given up
            } catch (const std::exception &) {
                marks.Restore();
            }
        } else if (NextTokensAre({u"PERIOD", u"FOR"})) {
            // PERIOD FOR SYSTEM_TIME (start, end) of a temporal table: no schema of its own.
            GetTokenView();
            GetTokenView();
            ReadIdentifier();
            SkipParenthesisedGroup(*this);
        } else {
            auto column = std::make_unique<TQFSQLField>();
            std::vector<std::unique_ptr<TDBConstraint>> inline_;
            try {
                ReadColumnDefinition(*this, tableName, *column, inline_);
            } catch (const EQFStatementAbandoned &) {
                throw; // reported already; the statement is given up
            } catch (const std::exception &exception) {
                marks.Restore();
                LogParseError(QString::fromUtf8(exception.what()));
            }
            column->Position = table.FieldCount() + 1;
            table.AddField(std::move(column));
            for (auto &constraint : inline_)
                AttachConstraint(*this, table, std::move(constraint));
        }

        const QStringView separator = GetTokenView();
        if (IsChar(separator, u')'))
            return;
        if (IsChar(separator, u',')) {
            afterComma = true;
            continue;
        }
        LogParseError(QStringLiteral("EITHER \",\" OR \")\" EXPECTED IN CREATE TABLE, \"%1\" FOUND INSTEAD, "
                                     "ASSUMING END OF TABLE DEFINITION")
                          .arg(separator));
        return;
    }
}

} // namespace kestrum
