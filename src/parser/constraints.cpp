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
    while (Is(parser.PeekTokenView(), QLatin1StringView("ON"))) {
        parser.GetTokenView();
        const QString event = Peek(parser);
        const bool onDelete = Is(event, QLatin1StringView("DELETE"));
        if (!onDelete && !Is(event, QLatin1StringView("UPDATE"))) {
            parser.LogParseError(kForeignKeyTail +
                                 QStringLiteral("ON \"DELETE\" OR \"UPDATE\" EXPECTED, \"%1\" FOUND INSTEAD - IGNORED.").arg(event));
            continue;
        }
        parser.GetTokenView();
        TReferentialAction action = TReferentialAction::raNone;
        const QString what = Peek(parser);
        if (Is(what, QLatin1StringView("NO"))) {
            parser.GetTokenView();
            const QString next = Peek(parser);
            if (Is(next, QLatin1StringView("ACTION")))
                parser.GetTokenView();
            else
                parser.LogParseError(kForeignKeyTail + QStringLiteral("ON %1 NO \"ACTION\" EXPECTED, \"%2\" FOUND INSTEAD - IGNORED.")
                                                           .arg(event.toUpper(), next));
        } else if (Is(what, QLatin1StringView("CASCADE"))) {
            parser.GetTokenView();
            action = TReferentialAction::raCascade;
        } else if (Is(what, QLatin1StringView("SET"))) {
            parser.GetTokenView();
            const QString next = Peek(parser);
            if (Is(next, QLatin1StringView("NULL"))) {
                parser.GetTokenView();
                action = TReferentialAction::raSetNull;
            } else if (Is(next, QLatin1StringView("DEFAULT"))) {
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
            constraint.OnDelete = action;
        else
            constraint.OnUpdate = action;
    }

    // NOT FOR REPLICATION; a NOT NULL after a column-level reference belongs to the column.
    if (!Is(parser.PeekTokenView(), QLatin1StringView("NOT")) || Is(PeekTwo(parser), QLatin1StringView("NOT NULL")))
        return;
    parser.GetTokenView();
    const QString forWord = Peek(parser);
    if (!Is(forWord, QLatin1StringView("FOR"))) {
        parser.LogParseError(QStringLiteral("CONSTRAINT FOREIGN KEY (...) ... (...) NOT \"FOR\" EXPECTED, \"%1\" FOUND INSTEAD").arg(forWord));
        return;
    }
    parser.GetTokenView();
    const QString replication = Peek(parser);
    if (!Is(replication, QLatin1StringView("REPLICATION"))) {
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
        if (Accept(parser, QLatin1StringView("("))) {
            constraint.Columns.Clear();
            if (!ReadKeyColumns(parser, constraint.Columns,
                                QStringLiteral("Either \")\" or \",\" expected, but \"%1\" found instead in field "
                                               "definition clause of foreign key constraint definition"),
                                false))
                return;
        }
        if (!Accept(parser, QLatin1StringView("REFERENCES"))) {
            parser.LogParseError(QStringLiteral("FOREIGN KEY ... \"REFERENCES\" EXPECTED "));
            return;
        }
    }
    auto referenced = std::make_unique<TQFSQLObjectName>();
    parser.ReadObjectName(*referenced);
    constraint.ReferencedTable = std::move(referenced);

    if (Accept(parser, QLatin1StringView("("))) {
        for (;;) {
            const QStringView next = parser.PeekTokenView();
            if (next.isEmpty())
                break;
            if (next == u")") {
                parser.GetTokenView();
                break;
            }
            constraint.ReferencedColumns << parser.ReadIdentifier();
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
            return;
        }
    } else {
        // REFERENCES table without columns names the table's primary key; only a token that
        // cannot follow a reference at all is reported.
        const QStringView next = parser.PeekTokenView();
        if (!next.isEmpty() && next != u"," && next != u")" && !Is(next, QLatin1StringView("ON")) &&
            !Is(next, QLatin1StringView("NOT")) && !Is(next, QLatin1StringView("GO")) && next != u";" && !columnLevel)
            parser.LogParseError(QStringLiteral("FOREIGN KEY ... REFERENCES <name> \"(\" EXPECTED "));
    }

    readForeignKeyActions(parser, constraint);
    if (columnLevel)
        return; // the column definition goes on (NOT NULL, DEFAULT, ...)
    while (parser.PeekTokenView() == u";")
        parser.GetTokenView();
    const QString next = Peek(parser);
    if (!next.isEmpty() && next != u"," && next != u")" && !Is(next, QLatin1StringView("GO")) &&
        !parser.NextTokenStartsStatement())
        parser.LogParseError(kForeignKeyTail + QStringLiteral("\",\" OR \")\" EXPECTED, \"%1\" FOUND INSTEAD").arg(next));
}

// CHECK [NOT FOR REPLICATION] (condition), after CHECK.
void readCheck(TDBSQLParser &parser, TDBConstraint &constraint, bool columnLevel)
{
    QString token = Get(parser);
    if (Is(token, QLatin1StringView("NOT"))) {
        const QString forWord = Get(parser);
        if (!Is(forWord, QLatin1StringView("FOR"))) {
            parser.LogParseError(QStringLiteral("CONSTRAINT ... CHECK NOT \"FOR\" EXPECTED, \"%1\" FOUND INSTEAD").arg(forWord));
        } else {
            const QString replication = Get(parser);
            if (Is(replication, QLatin1StringView("REPLICATION")))
                constraint.ForReplication = false;
            else
                parser.LogParseError(
                    QStringLiteral("CONSTRAINT ... CHECK NOT FOR \"REPLICATION\" EXPECTED, \"%1\" FOUND INSTEAD").arg(replication));
        }
        token = Get(parser);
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
        if (next.isEmpty() || Is(next, QLatin1StringView("GO")))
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
    constraint.CheckText = text;

    if (columnLevel || parser.AtEndOfScript())
        return;
    const QString next = Peek(parser);
    if (!next.isEmpty() && next != u"," && next != u")" && next != u";" && !Is(next, QLatin1StringView("GO")) &&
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
    const QString forWord = Peek(parser);
    if (!Is(forWord, QLatin1StringView("FOR"))) {
        parser.LogParseError(QStringLiteral("ALTER TABLE ... CONSTRAINT ... DEFAULT (...) \"FOR\" EXPECTED, \"%1\" FOUND INSTEAD").arg(forWord));
        return;
    }
    parser.GetTokenView();
    constraint.ColumnName = parser.ReadIdentifier();
    if (NextTwoAre(parser, QLatin1StringView("WITH VALUES"))) {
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
        if (Is(PeekTokenView(), QLatin1StringView("CONSTRAINT")))
            GetTokenView();
        constraint.Name = ReadIdentifier();
        constraint.IsUnnamed = false;
    }

    const QString keyword = Get(*this);
    bool afterReferences = false;
    if (Is(keyword, QLatin1StringView("PRIMARY")) || Is(keyword, QLatin1StringView("FOREIGN"))) {
        constraint.Kind = Is(keyword, QLatin1StringView("PRIMARY")) ? TConstraintKind::ckPrimaryKey
                                                                    : TConstraintKind::ckForeignKey;
        const QString key = Peek(*this);
        if (Is(key, QLatin1StringView("KEY")))
            GetTokenView();
        else
            LogParseError(QStringLiteral("CONSTRAINT <name> PRIMARY/FOREIGN \"KEY\" EXPECTED, BUT \"%1\" FOUND INSTEAD.").arg(key));
    } else if (Is(keyword, QLatin1StringView("REFERENCES"))) {
        if (columnLevel) {
            constraint.Kind = TConstraintKind::ckForeignKey;
            afterReferences = true;
        } else {
            LogParseError(QStringLiteral("\"REFERENCES\" FOUND WITHOUT PRECEDING \"FOREIGN KEY\" KEYWORDS"));
            return true;
        }
    } else if (Is(keyword, QLatin1StringView("UNIQUE"))) {
        constraint.Kind = TConstraintKind::ckUnique;
    } else if (Is(keyword, QLatin1StringView("CHECK"))) {
        constraint.Kind = TConstraintKind::ckCheck;
    } else if (Is(keyword, QLatin1StringView("DEFAULT"))) {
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
        if (Accept(*this, QLatin1StringView("CLUSTERED")))
            constraint.IsClustered = true;
        else if (Accept(*this, QLatin1StringView("NONCLUSTERED")))
            constraint.IsClustered = false;
        // PRIMARY KEY NONCLUSTERED HASH (...) WITH (BUCKET_COUNT = n) of a memory-optimized table.
        if (Accept(*this, QLatin1StringView("HASH")))
            constraint.IsHash = true;
        if (Accept(*this, QLatin1StringView("("))) {
            constraint.Columns.Clear();
            ReadKeyColumns(*this, constraint.Columns,
                           QStringLiteral("CONSTRAINT ... ( ... \",\" or \")\" EXPECTED, \"%1\" FOUND"));
        }
        if (Is(PeekTokenView(), QLatin1StringView("WITH")))
            ParseIndexWithOptions(constraint.Options, !columnLevel);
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

void TDBSQLParser::ParseIndexWithOptions(TQFSQLWithOptionList &options, bool severalAllowed)
{
    if (Is(PeekTokenView(), QLatin1StringView("WITH")))
        GetTokenView();
    const bool parenthesised = Accept(*this, QLatin1StringView("("));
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
            if (Is(name, entry.keyword))
                option = entry.option;
        GetTokenView();

        QString value;
        if (Accept(*this, QLatin1StringView("="))) {
            ReadLiteral(false, true, value);
            // ONLINE = ON (WAIT_AT_LOW_PRIORITY (...)), DATA_COMPRESSION = PAGE ON PARTITIONS (...):
            // the details after the value are not kept.
            if (PeekTokenView() == u"(")
                SkipParenthesisedGroup(*this);
            if (NextTwoAre(*this, QLatin1StringView("ON PARTITIONS"))) {
                GetTokenView();
                GetTokenView();
                SkipParenthesisedGroup(*this);
            }
        } else if (option == TQFSQLWithOption::woFillFactor) {
            LogParseError(QStringLiteral("WITH FILLFACTOR \"= <value>\" EXPECTED, BUT \"%1\" FOUND INSTEAD.").arg(Peek(*this)));
        } else if (option == TQFSQLWithOption::woMaxDop) {
            LogParseError(QStringLiteral("WITH MAXDOP \"= <value>\" EXPECTED, BUT \"%1\" FOUND INSTEAD.").arg(Peek(*this)));
        }
        options.Set(option, value);

        if ((severalAllowed || parenthesised) && Accept(*this, QLatin1StringView(",")))
            continue;
        break;
    }
    if (parenthesised)
        Accept(*this, QLatin1StringView(")"));
    m_withOptionLists.Share(options);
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
        if (Is(token, QLatin1StringView("ON")))
            target = &data;
        else if (Is(token, QLatin1StringView("TEXTIMAGE_ON")))
            target = &textImage;
        else if (Is(token, QLatin1StringView("FILESTREAM_ON")))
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
