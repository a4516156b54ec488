// Constraints of tables and columns, the WITH options of keys and indexes, and filegroups.

#include "foundation/nesting_limit.h"
#include "parser/sql_parser.h"
#include "parser/table_reader_support.h"

#include "model/db_constraint.h"
#include "model/with_options.h"

namespace kestrum {

using namespace tablereader;

namespace {

const QString kForeignKeyTail = QStringLiteral("FOREIGN KEY ... REFERENCES <name> (<field>...<field>) ");

// ON DELETE / ON UPDATE actions and NOT FOR REPLICATION of a foreign key.
void readForeignKeyActions(TDBSQLParser &parser, TDBConstraint &constraint)
{
    while (IsKeyword(parser.PeekTokenView(), u"ON")) {
        parser.GetTokenView();
        const QString event = parser.PeekTokenView().toString();
        const bool onDelete = IsKeyword(event, u"DELETE");
        if (!onDelete && !IsKeyword(event, u"UPDATE")) {
            parser.LogParseError(kForeignKeyTail +
                                 QStringLiteral("ON \"DELETE\" OR \"UPDATE\" EXPECTED, \"%1\" FOUND INSTEAD - IGNORED.").arg(event));
            continue;
        }
        parser.GetTokenView();
        TReferentialAction action = TReferentialAction::raNone;
        const QString what = parser.PeekTokenView().toString();
        if (IsKeyword(what, u"NO")) {
            parser.GetTokenView();
            const QString next = parser.PeekTokenView().toString();
            if (IsKeyword(next, u"ACTION"))
                parser.GetTokenView();
            else
                parser.LogParseError(kForeignKeyTail + QStringLiteral("ON %1 NO \"ACTION\" EXPECTED, \"%2\" FOUND INSTEAD - IGNORED.")
                                                           .arg(event.toUpper(), next));
        } else if (IsKeyword(what, u"CASCADE")) {
            parser.GetTokenView();
            action = TReferentialAction::raCascade;
        } else if (IsKeyword(what, u"SET")) {
            parser.GetTokenView();
            const QString next = parser.PeekTokenView().toString();
            if (IsKeyword(next, u"NULL")) {
                parser.GetTokenView();
                action = TReferentialAction::raSetNull;
            } else if (IsKeyword(next, u"DEFAULT")) {
                parser.GetTokenView();
                action = TReferentialAction::raSetDefault;
            } else {
                parser.LogParseError(
                    kForeignKeyTail +
                    QStringLiteral("ON ... SET \"NULL\" OR \"DEFAULT\" EXPECTED, \"%1\" FOUND INSTEAD - TREATED LIKE NO CASCADE ACTION.")
                        .arg(next));
            }
        } else {
            parser.LogParseError(kForeignKeyTail + QStringLiteral("ON ... \"CASCADE\", \"NO ACTION\", \"SET NULL\" OR \"SET DEFAULT\" "
                                                                  "EXPECTED, \"%1\" FOUND INSTEAD - IGNORED.")
                                                       .arg(what));
        }
        if (onDelete)
            constraint.SetOnDelete(action);
        else
            constraint.SetOnUpdate(action);
    }

    // NOT FOR REPLICATION; a NOT NULL after a column-level reference belongs to the column.
    if (!IsKeyword(parser.PeekTokenView(), u"NOT") || parser.NextTokensAre({u"NOT", u"NULL"}))
        return;
    parser.GetTokenView();
    const QString forWord = parser.PeekTokenView().toString();
    if (!IsKeyword(forWord, u"FOR")) {
        parser.LogParseError(QStringLiteral("CONSTRAINT FOREIGN KEY (...) ... (...) NOT \"FOR\" EXPECTED, \"%1\" FOUND INSTEAD").arg(forWord));
        return;
    }
    parser.GetTokenView();
    const QString replication = parser.PeekTokenView().toString();
    if (!IsKeyword(replication, u"REPLICATION")) {
        parser.LogParseError(
            QStringLiteral("CONSTRAINT FOREIGN KEY (...) ... (...) NOT FOR \"REPLICATION\" EXPECTED, \"%1\" FOUND INSTEAD").arg(replication));
        return;
    }
    parser.GetTokenView();
    constraint.ForReplication = false;
}

// FOREIGN KEY (columns) REFERENCES table (columns) actions, after FOREIGN KEY or REFERENCES.
void readForeignKey(TDBSQLParser &parser, TDBConstraint &constraint, bool afterReferences, bool columnLevel)
{
    if (!afterReferences) {
        if (parser.SkipKeyword(u"(")) {
            constraint.Columns.Clear();
            if (!ReadKeyColumns(parser, constraint.Columns,
                                QStringLiteral("Either \")\" or \",\" expected, but \"%1\" found instead in field "
                                               "definition clause of foreign key constraint definition"),
                                false))
                return;
        }
        if (!parser.SkipKeyword(u"REFERENCES")) {
            parser.LogParseError(QStringLiteral("FOREIGN KEY ... \"REFERENCES\" EXPECTED "));
            return;
        }
    }
    auto referenced = std::make_unique<TQFSQLObjectName>();
    parser.ReadObjectName(*referenced);
    constraint.SetReferencedTable(std::move(referenced));

    QStringList referencedColumns;
    const auto keepColumns = [&] {
        // Key after key references the same column of its table ([Id]): the list is kept once.
        parser.ShareList(referencedColumns);
        constraint.SetReferencedColumns(std::move(referencedColumns));
    };
    if (parser.SkipKeyword(u"(")) {
        for (;;) {
            const QStringView next = parser.PeekTokenView();
            if (next.isEmpty())
                break;
            if (next == u")") {
                parser.GetTokenView();
                break;
            }
            referencedColumns << parser.ReadIdentifier();
            const QStringView separator = parser.PeekTokenView();
            if (separator == u",") {
                parser.GetTokenView();
                continue;
            }
            if (separator == u")") {
                parser.GetTokenView();
                break;
            }
            parser.LogParseError(QStringLiteral("Either \")\" or \",\" expected, but \"%1\" found instead in \"REFRENCES\" "
                                                "clause of foreign key constraint")
                                     .arg(separator));
            keepColumns();
            return;
        }
        keepColumns();
    } else {
        // REFERENCES table without columns names the table's primary key; only a token that
        // cannot follow a reference at all is reported.
        const QStringView next = parser.PeekTokenView();
        if (!next.isEmpty() && next != u"," && next != u")" && !IsKeyword(next, u"ON") &&
            !IsKeyword(next, u"NOT") && !IsKeyword(next, u"GO") && next != u";" && !columnLevel)
            parser.LogParseError(QStringLiteral("FOREIGN KEY ... REFERENCES <name> \"(\" EXPECTED "));
    }

    readForeignKeyActions(parser, constraint);
    if (columnLevel)
        return; // the column definition goes on (NOT NULL, DEFAULT, ...)
    while (parser.PeekTokenView() == u";")
        parser.GetTokenView();
    const QString next = parser.PeekTokenView().toString();
    if (!next.isEmpty() && next != u"," && next != u")" && !IsKeyword(next, u"GO") &&
        !parser.NextTokenStartsStatement())
        parser.LogParseError(kForeignKeyTail + QStringLiteral("\",\" OR \")\" EXPECTED, \"%1\" FOUND INSTEAD").arg(next));
}

// CHECK [NOT FOR REPLICATION] (condition), after CHECK.
void readCheck(TDBSQLParser &parser, TDBConstraint &constraint, bool columnLevel)
{
    QString token = parser.GetTokenView().toString();
    if (IsKeyword(token, u"NOT")) {
        const QString forWord = parser.GetTokenView().toString();
        if (!IsKeyword(forWord, u"FOR")) {
            parser.LogParseError(QStringLiteral("CONSTRAINT ... CHECK NOT \"FOR\" EXPECTED, \"%1\" FOUND INSTEAD").arg(forWord));
        } else {
            const QString replication = parser.GetTokenView().toString();
            if (IsKeyword(replication, u"REPLICATION"))
                constraint.ForReplication = false;
            else
                parser.LogParseError(
                    QStringLiteral("CONSTRAINT ... CHECK NOT FOR \"REPLICATION\" EXPECTED, \"%1\" FOUND INSTEAD").arg(replication));
        }
        token = parser.GetTokenView().toString();
    }
    if (token != u"(") {
        parser.LogParseError(QStringLiteral("CONSTRAINT ... CHECK \"(\" EXPECTED, \"%1\" FOUND INSTEAD").arg(token));
        return;
    }

    // The condition: its tokens joined with one blank wherever whitespace stood, string
    // literals kept as written.
    QString text;
    QString literal;
    int depth = 1;
    bool tooDeep = false;
    for (;;) {
        const QStringView next = parser.PeekTokenView();
        if (next.isEmpty() || IsKeyword(next, u"GO"))
            break;
        if (depth > kMaxNestingDepth && !tooDeep) {
            // Kept as written, but no comparison can read it: said here, with its line.
            parser.LogParseError(QString::fromLatin1(kNestedTooDeeply));
            tooDeep = true;
        }
        const bool space = parser.SpaceBeforeToken() && !text.isEmpty();
        // A view into the tokenizer or into the literal buffer, used before the next read.
        QStringView piece;
        if (parser.AtStringLiteral()) {
            parser.ReadLiteral(false, true, literal);
            piece = literal;
        } else {
            piece = parser.GetTokenView();
            if (piece == u"(") {
                ++depth;
            } else if (piece == u")" && --depth == 0) {
                break;
            }
        }
        if (space)
            text += QLatin1Char(' ');
        text += piece;
    }
    // Kept as long as the constraint, without the room the appending left over; a condition
    // that many tables repeat is kept once, and so is the pointer-wide text that holds it.
    constraint.SetCheckText(parser.ShareCheckText(parser.SharedValue(text)));

    if (columnLevel || parser.AtEndOfScript())
        return;
    const QString next = parser.PeekTokenView().toString();
    if (!next.isEmpty() && next != u"," && next != u")" && next != u";" && !IsKeyword(next, u"GO") &&
        !parser.NextTokenStartsStatement())
        parser.LogParseError(
            QStringLiteral("CONSTRAINT <name> CHECK (...) \",\", \")\" OR \"GO\" EXPECTED, \"%1\" FOUND INSTEAD").arg(next));
}

// DEFAULT value FOR column of ALTER TABLE ... ADD CONSTRAINT.
void readDefaultFor(TDBSQLParser &parser, TDBConstraint &constraint)
{
    // The value is usually parenthesised, as the server scripts it; a bare value is valid
    // T-SQL too and is read the same way.
    QString value;
    parser.ParseDefaultExpression(value);
    constraint.SetDefaultText(value);
    const QString forWord = parser.PeekTokenView().toString();
    if (!IsKeyword(forWord, u"FOR")) {
        parser.LogParseError(QStringLiteral("ALTER TABLE ... CONSTRAINT ... DEFAULT (...) \"FOR\" EXPECTED, \"%1\" FOUND INSTEAD").arg(forWord));
        return;
    }
    parser.GetTokenView();
    constraint.SetColumnName(parser.ReadIdentifier());
    if (parser.NextTokensAre({u"WITH", u"VALUES"})) {
        parser.GetTokenView();
        parser.GetTokenView();
    }
}

} // namespace

bool TDBSQLParser::ParseConstraint(const TQFSQLObjectName &tableName, TDBConstraint &constraint, bool columnLevel,
                                   bool unnamed, bool inAlterTable)
{
    if (unnamed) {
        constraint.Name = QStringLiteral("[--UNNAMED--]");
        constraint.IsUnnamed = true;
    } else {
        if (IsKeyword(PeekTokenView(), u"CONSTRAINT"))
            GetTokenView();
        constraint.Name = ReadIdentifier();
        constraint.IsUnnamed = false;
    }

    const QString keyword = GetTokenView().toString();
    bool afterReferences = false;
    if (IsKeyword(keyword, u"PRIMARY") || IsKeyword(keyword, u"FOREIGN")) {
        constraint.Kind = IsKeyword(keyword, u"PRIMARY") ? TConstraintKind::ckPrimaryKey
                                                                    : TConstraintKind::ckForeignKey;
        const QString key = PeekTokenView().toString();
        if (IsKeyword(key, u"KEY"))
            GetTokenView();
        else
            LogParseError(QStringLiteral("CONSTRAINT <name> PRIMARY/FOREIGN \"KEY\" EXPECTED, BUT \"%1\" FOUND INSTEAD.").arg(key));
    } else if (IsKeyword(keyword, u"REFERENCES")) {
        if (columnLevel) {
            constraint.Kind = TConstraintKind::ckForeignKey;
            afterReferences = true;
        } else {
            LogParseError(QStringLiteral("\"REFERENCES\" FOUND WITHOUT PRECEDING \"FOREIGN KEY\" KEYWORDS"));
            return true;
        }
    } else if (IsKeyword(keyword, u"UNIQUE")) {
        constraint.Kind = TConstraintKind::ckUnique;
    } else if (IsKeyword(keyword, u"CHECK")) {
        constraint.Kind = TConstraintKind::ckCheck;
    } else if (IsKeyword(keyword, u"DEFAULT")) {
        constraint.Kind = TConstraintKind::ckDefault;
    } else {
        LogParseError(QStringLiteral("CONSTRAINT <name> \"PRIMARY KEY/FOREIGN KEY/UNIQUE/CHECK\" EXPECTED, BUT \"%1\" FOUND INSTEAD.")
                          .arg(keyword));
        return false;
    }

    switch (constraint.Kind) {
    case TConstraintKind::ckPrimaryKey:
    case TConstraintKind::ckUnique: {
        // A primary key is clustered unless stated otherwise; a unique constraint is not.
        constraint.IsClustered = constraint.Kind == TConstraintKind::ckPrimaryKey;
        if (SkipKeyword(u"CLUSTERED"))
            constraint.IsClustered = true;
        else if (SkipKeyword(u"NONCLUSTERED"))
            constraint.IsClustered = false;
        // PRIMARY KEY NONCLUSTERED HASH (...) WITH (BUCKET_COUNT = n) of a memory-optimized table.
        if (SkipKeyword(u"HASH"))
            constraint.IsHash = true;
        if (SkipKeyword(u"(")) {
            constraint.Columns.Clear();
            ReadKeyColumns(*this, constraint.Columns,
                           QStringLiteral("CONSTRAINT ... ( ... \",\" or \")\" EXPECTED, \"%1\" FOUND"));
        }
        if (IsKeyword(PeekTokenView(), u"WITH"))
            ParseIndexWithOptions(constraint, !columnLevel);
        break;
    }
    case TConstraintKind::ckForeignKey:
        readForeignKey(*this, constraint, afterReferences, columnLevel);
        break;
    case TConstraintKind::ckCheck:
        readCheck(*this, constraint, columnLevel);
        break;
    case TConstraintKind::ckDefault:
        if (inAlterTable)
            readDefaultFor(*this, constraint);
        else
            LogParseError(QStringLiteral("DEFAULT CONSTRAINTS NOT SUPPORTED HERE"));
        break;
    default:
        break;
    }

    ParseConstraintFileGroups(constraint);

    if (constraint.IsUnnamed)
        constraint.Name = constraint.GenerateName(tableName.Name);
    return true;
}

void TDBSQLParser::ParseIndexWithOptions(TQFSQLConstraint &constraint, bool severalAllowed)
{
    // Read into a list of its own: the constraint keeps its options with its other parts.
    TQFSQLWithOptionList options = constraint.Options();
    if (IsKeyword(PeekTokenView(), u"WITH"))
        GetTokenView();
    const bool parenthesised = SkipKeyword(u"(");
    static constexpr struct {
        QLatin1StringView keyword;
        TQFSQLWithOption option;
    } kOptions[] = {
        {QLatin1StringView("PAD_INDEX"), TQFSQLWithOption::woPadIndex},
        {QLatin1StringView("IGNORE_DUP_KEY"), TQFSQLWithOption::woIgnoreDupKey},
        {QLatin1StringView("DROP_EXISTING"), TQFSQLWithOption::woDropExisting},
        {QLatin1StringView("STATISTICS_NORECOMPUTE"), TQFSQLWithOption::woStatisticsNoRecompute},
        {QLatin1StringView("SORT_IN_TEMPDB"), TQFSQLWithOption::woSortInTempDB},
        {QLatin1StringView("SORT_IN_TEMP_DB"), TQFSQLWithOption::woSortInTempDB},
        {QLatin1StringView("FILLFACTOR"), TQFSQLWithOption::woFillFactor},
        {QLatin1StringView("ALLOW_ROW_LOCKS"), TQFSQLWithOption::woAllowRowLocks},
        {QLatin1StringView("ALLOW_PAGE_LOCKS"), TQFSQLWithOption::woAllowPageLocks},
        {QLatin1StringView("MAXDOP"), TQFSQLWithOption::woMaxDop},
        {QLatin1StringView("ONLINE"), TQFSQLWithOption::woOnline},
    };

    // Scripting tools write five options or so to every index and key.
    options.Reserve(options.Count() + 8);
    for (;;) {
        const QStringView name = PeekTokenView();
        if (name.isEmpty() || name == u")")
            break;
        TQFSQLWithOption option = TQFSQLWithOption::woUnknown;
        for (const auto &entry : kOptions)
            if (IsKeyword(name, entry.keyword))
                option = entry.option;
        GetTokenView();

        QString value;
        if (SkipKeyword(u"=")) {
            ReadLiteral(false, true, value);
            // ONLINE = ON (WAIT_AT_LOW_PRIORITY (...)), DATA_COMPRESSION = PAGE ON PARTITIONS (...):
            // the details after the value are not kept.
            if (PeekTokenView() == u"(")
                SkipParenthesisedGroup(*this);
            if (NextTokensAre({u"ON", u"PARTITIONS"})) {
                GetTokenView();
                GetTokenView();
                SkipParenthesisedGroup(*this);
            }
        } else if (option == TQFSQLWithOption::woFillFactor) {
            LogParseError(QStringLiteral("WITH FILLFACTOR \"= <value>\" EXPECTED, BUT \"%1\" FOUND INSTEAD.").arg(PeekTokenView().toString()));
        } else if (option == TQFSQLWithOption::woMaxDop) {
            LogParseError(QStringLiteral("WITH MAXDOP \"= <value>\" EXPECTED, BUT \"%1\" FOUND INSTEAD.").arg(PeekTokenView().toString()));
        }
        options.Set(option, value);

        if ((severalAllowed || parenthesised) && SkipKeyword(u","))
            continue;
        break;
    }
    if (parenthesised)
        SkipKeyword(u")");
    m_withOptionLists.Share(options);
    constraint.SetOptions(std::move(options));
}

void TDBSQLParser::ParseConstraintFileGroups(TQFSQLConstraint &constraint)
{
    QString data = constraint.FileGroup;
    QString textImage;
    QString fileStream = constraint.FileStreamFileGroup();
    QString partitionColumn = constraint.PartitionColumn();
    ParseFileGroups(data, textImage, fileStream, &partitionColumn);
    constraint.FileGroup = data;
    constraint.SetFileStreamFileGroup(fileStream);
    constraint.SetPartitionColumn(partitionColumn);
}

bool TDBSQLParser::ParseFileGroups(QString &data, QString &textImage, QString &fileStream, QString *partitionColumn)
{
    bool found = false;
    for (;;) {
        const QStringView token = PeekTokenView();
        QString *target = nullptr;
        if (IsKeyword(token, u"ON"))
            target = &data;
        else if (IsKeyword(token, u"TEXTIMAGE_ON"))
            target = &textImage;
        else if (IsKeyword(token, u"FILESTREAM_ON"))
            target = &fileStream;
        else
            return found;
        GetTokenView();
        *target = ReadIdentifier();
        // ON partition_scheme (column): the scheme and its column.
        if (PeekTokenView() == u"(") {
            if (partitionColumn && target == &data) {
                GetTokenView();
                *partitionColumn = ReadIdentifier();
                if (PeekTokenView() != u")")
                    LogParseError(QStringLiteral("ON <partition scheme> ( <column> \")\" EXPECTED, \"%1\" FOUND INSTEAD")
                                      .arg(PeekTokenView().toString()));
                else
                    GetTokenView();
            } else {
                SkipParenthesisedGroup(*this);
            }
        }
        found = true;
    }
}

} // namespace kestrum
