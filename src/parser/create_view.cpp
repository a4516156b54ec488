// CREATE VIEW and the walk through its query.
//
// The query is not parsed as an expression grammar. The walker follows the parenthesis
// structure and the few words that introduce table sources (FROM, JOIN, APPLY, the commas of a
// FROM list) so that it finds every table and view the query reads — in derived tables,
// common table expressions and subqueries too, since the view depends on those as well —
// with the alias each is read under. Everything else is stepped over a token at a time;
// string literals are read whole so that nothing inside them is taken for structure.

#include "parser/sql_parser.h"
#include "parser/table_reader_support.h"

#include "model/database_structure.h"
#include "model/views.h"

namespace kestrum {

using namespace tablereader;

namespace {

bool isGo(QStringView token)
{
    return IsKeyword(token, u"GO");
}

bool isOneOf(QStringView token, std::initializer_list<QLatin1StringView> words)
{
    for (QLatin1StringView word : words)
        if (IsKeyword(token, word))
            return true;
    return false;
}

// Words after which a FROM list is over at the level they stand on.
bool endsFromList(QStringView token)
{
    return isOneOf(token, {QLatin1StringView("WHERE"), QLatin1StringView("GROUP"), QLatin1StringView("ORDER"),
                           QLatin1StringView("HAVING"), QLatin1StringView("UNION"), QLatin1StringView("EXCEPT"),
                           QLatin1StringView("INTERSECT"), QLatin1StringView("OPTION"), QLatin1StringView("FOR"),
                           QLatin1StringView("SELECT"), QLatin1StringView("WINDOW")});
}

// Words that can never be an alias: the clause and join words that may follow a table source.
bool isReservedAfterSource(QStringView token)
{
    return endsFromList(token) ||
           isOneOf(token, {QLatin1StringView("INSERT"), QLatin1StringView("DELETE"), QLatin1StringView("UPDATE"),
                           QLatin1StringView("FROM"), QLatin1StringView("RIGHT"), QLatin1StringView("LEFT"),
                           QLatin1StringView("INNER"), QLatin1StringView("OUTER"), QLatin1StringView("FULL"),
                           QLatin1StringView("CROSS"), QLatin1StringView("JOIN"), QLatin1StringView("APPLY"),
                           QLatin1StringView("OR"), QLatin1StringView("AND"), QLatin1StringView("ON"),
                           QLatin1StringView("GO"), QLatin1StringView("WITH"), QLatin1StringView("AS"),
                           QLatin1StringView("PIVOT"), QLatin1StringView("UNPIVOT"), QLatin1StringView("TABLESAMPLE"),
                           QLatin1StringView("SET"), QLatin1StringView("INTO"), QLatin1StringView("VALUES"),
                           QLatin1StringView("WHEN"), QLatin1StringView("THEN"), QLatin1StringView("ELSE"),
                           QLatin1StringView("END"), QLatin1StringView("NOT"), QLatin1StringView("IS"),
                           QLatin1StringView("IN"), QLatin1StringView("LIKE"), QLatin1StringView("BETWEEN"),
                           QLatin1StringView("LOOP"), QLatin1StringView("HASH"), QLatin1StringView("MERGE"),
                           QLatin1StringView("REMOTE"), QLatin1StringView("COMPUTE"), QLatin1StringView("RETURN")});
}

// An alias is a name that begins with a letter (or "_", or a letter above ASCII) and is not a
// word that may follow a table source.
bool isAliasCandidate(QStringView token)
{
    if (token.isEmpty())
        return false;
    const QChar c = token.front();
    const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' ||
                        (c.unicode() >= 192 && c.isLetter());
    return letter && !isReservedAfterSource(token);
}

const QLatin1StringView kHints[] = {
    QLatin1StringView("FASTFIRSTROW"), QLatin1StringView("HOLDLOCK"), QLatin1StringView("NOLOCK"),
    QLatin1StringView("PAGLOCK"), QLatin1StringView("READCOMMITTED"), QLatin1StringView("READPAST"),
    QLatin1StringView("READUNCOMMITTED"), QLatin1StringView("REPEATABLEREAD"), QLatin1StringView("ROWLOCK"),
    QLatin1StringView("SERIALIZABLE"), QLatin1StringView("TABLOCK"), QLatin1StringView("TABLOCKX"),
    QLatin1StringView("UPDLOCK"), QLatin1StringView("XLOCK"), QLatin1StringView("INDEX"),
    // Hints of later servers: valid, so no warning either.
    QLatin1StringView("NOEXPAND"), QLatin1StringView("READCOMMITTEDLOCK"), QLatin1StringView("FORCESEEK"),
    QLatin1StringView("FORCESCAN"), QLatin1StringView("SNAPSHOT"), QLatin1StringView("NOWAIT"),
    QLatin1StringView("KEEPIDENTITY"), QLatin1StringView("KEEPDEFAULTS"), QLatin1StringView("IGNORE_CONSTRAINTS"),
    QLatin1StringView("IGNORE_TRIGGERS"), QLatin1StringView("SPATIAL_WINDOW_MAX_CELLS")};

bool isTableHint(QStringView word)
{
    for (QLatin1StringView hint : kHints)
        if (IsKeyword(word, hint))
            return true;
    return false;
}

// "(" and a hint word follow: «t (NOLOCK)» rather than a call «fn (1)» or a column list.
bool atBareHintList(TDBSQLParser &parser)
{
    if (parser.PeekTokenView() != u"(")
        return false;
    QString two;
    parser.PeekTokens(2, two);
    return isTableHint(QStringView(two).mid(1).trimmed());
}

// Nesting deeper than this is stepped over flat, so that no input can exhaust the stack.
constexpr int kMaxDepth = 200;

class QueryWalker
{
public:
    QueryWalker(TDBSQLParser &parser, TQFSQLView &view, bool &systemView)
        : m_parser(parser), m_view(view), m_systemView(systemView)
    {
    }

    // [WITH common table expressions] SELECT ... up to an unmatched ")", GO or the end.
    void query()
    {
        Depth depth(*this);
        if (IsKeyword(m_parser.PeekTokenView(), u"WITH"))
            cteList();
        const QString first = m_parser.PeekTokenView().toString();
        if (!IsKeyword(first, u"SELECT") && first != u"(")
            m_parser.LogParseError(
                QStringLiteral("CREATE VIEW ... AS \"SELECT\"/\"WITH\" expected, \"%1\" encountered instead").arg(first));
        scan(Mode::Query);
    }

    // One table source and the joins after it.
    void tableSources()
    {
        tableSource();
        joins();
    }

    // The joins after a table source; false when none follows.
    bool joins()
    {
        bool any = false;
        for (;;) {
            if (m_parser.SkipKeyword(u"ON")) {
                // The condition of an enclosing join, after a nested one («a JOIN b JOIN c ON x ON y»).
                condition();
                any = true;
                continue;
            }
            const QString word = m_parser.PeekTokenView().toString();
            int joinType = 0;
            if (IsKeyword(word, u"INNER")) {
                joinType = 1;
            } else if (IsKeyword(word, u"LEFT") || IsKeyword(word, u"OUTER")) {
                joinType = 2;
            } else if (IsKeyword(word, u"RIGHT")) {
                joinType = 3;
            } else if (IsKeyword(word, u"FULL")) {
                joinType = 4;
            } else if (IsKeyword(word, u"CROSS")) {
                joinType = 5;
            } else if (!IsKeyword(word, u"JOIN") && !IsKeyword(word, u"APPLY")) {
                return any;
            }
            if (joinType != 0) {
                m_parser.GetTokenView();
                if (joinType != 1 && joinType != 5)
                    m_parser.SkipKeyword(u"OUTER");
            }
            any = true;
            // Join hints: LOOP, HASH, MERGE, REMOTE.
            if (joinType != 5)
                for (const char *hint : {"LOOP", "HASH", "MERGE", "REMOTE"})
                    if (m_parser.SkipKeyword(QLatin1StringView(hint)))
                        break;

            const QString kind = m_parser.PeekTokenView().toString();
            bool apply = false;
            if (IsKeyword(kind, u"JOIN")) {
                m_parser.GetTokenView();
            } else if (IsKeyword(kind, u"APPLY")) {
                m_parser.GetTokenView();
                apply = true;
                if (joinType != 2 && joinType != 5)
                    m_parser.LogParseError(
                        QStringLiteral("\"APPLY\" EXPECTED AFTER \"CROSS\"/\"OUTER\": JOIN TYPE WAS \"%1\"").arg(joinType));
            } else {
                if (joinType == 5)
                    m_parser.LogParseError(QStringLiteral("CROSS \"JOIN\"/\"APPLY\" EXPECTED NOT \"%1\"").arg(kind));
                return any;
            }
            tableSource();
            if (!apply && joinType != 5 && m_parser.SkipKeyword(u"ON"))
                condition();
        }
    }

    // WITH (hints) or a bare (hints) after a table source.
    static void hints(TDBSQLParser &parser)
    {
        if (IsKeyword(parser.PeekTokenView(), u"WITH")) {
            QString two;
            parser.PeekTokens(2, two);
            two.remove(u' ');
            if (!IsKeyword(two, QLatin1StringView("WITH(")))
                return; // WITH CHECK OPTION, WITH TIES, ...: not a hint list
            parser.GetTokenView();
        } else if (!atBareHintList(parser)) {
            return;
        }
        parser.GetTokenView(); // (
        for (;;) {
            const QString hint = parser.GetTokenView().toString();
            if (hint.isEmpty() || hint == u")")
                return;
            if (!isTableHint(hint))
                parser.LogParseWarning(QStringLiteral("... WITH ( <lock hint> expected, \"%1\" found instead, treating as unknown lock hint.")
                                           .arg(hint));
            // INDEX (ix, ...), INDEX = ix, FORCESEEK (ix (col)), SPATIAL_WINDOW_MAX_CELLS = n
            if (parser.PeekTokenView() == u"(") {
                SkipParenthesisedGroup(parser);
            } else if (parser.SkipKeyword(u"=")) {
                parser.ReadIdentifier();
            }
            if (!parser.SkipKeyword(u","))
                break;
        }
        const QString close = parser.PeekTokenView().toString();
        if (close == u")")
            parser.GetTokenView();
        else
            parser.LogParseError(QStringLiteral("... WITH ( ... \")\" expected, \"%1\" found instead.").arg(close));
    }

private:
    enum class Mode {
        Query,     // a query: FROM opens table sources, WITH may close the view
        Group,     // a parenthesised expression
        Condition, // a join condition: ends before the next join or clause
    };

    // Counts the nesting of the walk's own recursion.
    struct Depth
    {
        explicit Depth(QueryWalker &walker) : m_walker(walker) { ++m_walker.m_depth; }
        ~Depth() { --m_walker.m_depth; }
        QueryWalker &m_walker;
    };

    void scan(Mode mode)
    {
        bool inFrom = false;
        for (;;) {
            QStringView token = m_parser.PeekTokenView();
            if (token.isEmpty() || isGo(token) || token == u")")
                return;
            if (mode == Mode::Condition) {
                if (endsCondition(token))
                    return;
                token = m_parser.PeekTokenView(); // the test may have looked further ahead
            }
            if (token == u"'") {
                literal();
                continue;
            }
            if (token == u"[" || token == u"\"") {
                skipDelimited(token == u"[" ? u']' : u'"');
                continue;
            }
            if (token == u"(") {
                m_parser.GetTokenView();
                group();
                continue;
            }
            if (mode == Mode::Query) {
                // Decided before anything else is read: the token view lasts until then.
                const bool from = IsKeyword(token, u"FROM");
                const bool comma = token == u",";
                const bool join = IsKeyword(token, u"JOIN") || IsKeyword(token, u"APPLY") ||
                                  IsKeyword(token, u"CROSS");
                const bool with = IsKeyword(token, u"WITH");
                const bool endsFrom = endsFromList(token);
                if (from) {
                    m_parser.GetTokenView();
                    tableSources();
                    inFrom = true;
                    continue;
                }
                if (inFrom && comma) {
                    m_parser.GetTokenView();
                    tableSources();
                    continue;
                }
                if (inFrom && join && joins())
                    continue;
                if (with && withAfterQuery())
                    continue;
                if (endsFrom)
                    inFrom = false;
            }
            m_parser.GetTokenView();
        }
    }

    // After "(": a subquery or an expression, then the ")".
    void group()
    {
        if (m_depth >= kMaxDepth) {
            skipFlat();
            return;
        }
        Depth depth(*this);
        const QStringView first = m_parser.PeekTokenView();
        if (IsKeyword(first, u"SELECT") || IsKeyword(first, u"WITH"))
            query();
        else
            scan(Mode::Group);
        m_parser.SkipKeyword(u")");
    }

    // A bracketed or double-quoted name in an expression, stepped over without keeping its
    // text (the names of a select list are many and none is needed). A doubled closing
    // delimiter stands for one inside the name.
    void skipDelimited(char16_t closing)
    {
        m_parser.GetTokenView();
        static thread_local QString name;
        m_parser.TQFParser::ReadDelimitedName(closing, name);
    }

    // Steps over the rest of a group without recursion.
    void skipFlat()
    {
        int open = 1;
        while (open > 0) {
            const QStringView token = m_parser.PeekTokenView();
            if (token.isEmpty() || isGo(token))
                return;
            if (token == u"'") {
                literal();
                continue;
            }
            if (token == u"(")
                ++open;
            else if (token == u")")
                --open;
            m_parser.GetTokenView();
        }
    }

    bool endsCondition(QStringView token)
    {
        if (token == u"," || token == u";" || endsFromList(token) ||
            isOneOf(token, {QLatin1StringView("INNER"), QLatin1StringView("JOIN"), QLatin1StringView("CROSS"),
                            QLatin1StringView("FULL"), QLatin1StringView("OUTER"), QLatin1StringView("ON"),
                            QLatin1StringView("WITH"), QLatin1StringView("PIVOT"), QLatin1StringView("UNPIVOT")}))
            return true;
        // LEFT and RIGHT open a join, unless they call the string functions of those names.
        if (IsKeyword(token, u"LEFT") || IsKeyword(token, u"RIGHT")) {
            QString two;
            m_parser.PeekTokens(2, two);
            return !two.endsWith(u'(');
        }
        return false;
    }

    void condition() { scan(Mode::Condition); }

    // A string literal, read whole; the query text gets it as written.
    void literal()
    {
        QString leading;
        m_parser.TokenLeadingSpace(leading);
        QString text;
        // Unless the quote was taken as a token (and went to the query text as one).
        if (m_parser.ReadLiteralInBatch(text) && m_parser.ClauseCaptureOn() && !m_paused)
            m_parser.AppendToClauseCapture(leading + text);
    }

    // WITH after a query: CHECK OPTION, or a hint for the view's table. True when consumed.
    bool withAfterQuery()
    {
        QString two;
        m_parser.PeekTokens(2, two);
        const QString next = two.mid(4).trimmed();
        if (IsKeyword(next, u"CHECK")) {
            // The check option is an attribute of the view, not part of its query text.
            m_parser.PauseClauseCapture();
            m_paused = true;
            m_parser.GetTokenView();
            m_parser.GetTokenView();
            const QString option = m_parser.PeekTokenView().toString();
            if (IsKeyword(option, u"OPTION")) {
                m_parser.GetTokenView();
                m_view.HasCheckOption = true;
            } else {
                m_parser.LogParseError(
                    QStringLiteral("CREATE VIEW ... FROM ... WITH CHECK \"OPTION\" EXPECTED BUT \"%1\" FOUND INSTEAD").arg(option));
            }
            m_parser.ResumeClauseCapture();
            m_paused = false;
            return true;
        }
        if (next == u"(") {
            m_parser.GetTokenView();
            m_parser.GetTokenView();
            const QString hint = m_parser.ReadIdentifier();
            const QString close = m_parser.PeekTokenView().toString();
            if (close == u")")
                m_parser.GetTokenView();
            else
                m_parser.LogParseError(
                    QStringLiteral("CREATE VIEW ... FROM ... WITH (%1 \")\" EXPECTED BUT \"%2\" FOUND INSTEAD").arg(hint, close));
            m_view.SetTableHint(hint);
            return true;
        }
        // TOP ... WITH TIES, GROUP BY ... WITH ROLLUP / CUBE are ordinary query text.
        if (!isOneOf(next, {QLatin1StringView("TIES"), QLatin1StringView("ROLLUP"), QLatin1StringView("CUBE")}))
            m_parser.LogParseError(
                QStringLiteral("CREATE VIEW ... FROM ... WITH \"(\" OR \"CHECK\" EXPECTED BUT \"%1\" FOUND INSTEAD").arg(next));
        return false;
    }

    // WITH name [(columns)] AS (query) {, ...}; also WITH XMLNAMESPACES (...).
    void cteList()
    {
        m_parser.GetTokenView(); // WITH
        for (;;) {
            const QString name = m_parser.ReadIdentifier();
            if (IsKeyword(name, u"XMLNAMESPACES") && m_parser.PeekTokenView() == u"(") {
                m_parser.GetTokenView();
                group();
            } else if (!commonTableExpression(name)) {
                skipToSelect();
                return;
            }
            if (!m_parser.SkipKeyword(u","))
                return;
        }
    }

    // After a common table expression that could not be read: on to the SELECT that follows
    // (the first one may be its own body), so that one fault gives one message.
    void skipToSelect()
    {
        for (;;) {
            const QStringView token = m_parser.PeekTokenView();
            if (token.isEmpty() || isGo(token) || IsKeyword(token, u"SELECT"))
                return;
            if (token == u"'")
                literal();
            else
                m_parser.GetTokenView();
        }
    }

    // False when the expression was abandoned after a message.
    bool commonTableExpression(const QString &name)
    {
        // Known before its body is read, so that a recursive reference is not taken for a table.
        m_cteNames.append(name);
        TQFSQLCTE cte;
        cte.Name = name;
        if (m_parser.SkipKeyword(u"(")) {
            for (;;) {
                const QString column = m_parser.PeekTokenView().toString();
                if (column.isEmpty() || column == u"," || column == u")" || isGo(column)) {
                    m_parser.LogParseError(
                        QStringLiteral("WITH \"%1\" ( <column name> expected, \"%2\" encountered instead").arg(name, column));
                    return false;
                }
                cte.Columns.append(m_parser.ReadIdentifier());
                const QString separator = m_parser.PeekTokenView().toString();
                if (separator == u"," || separator == u")") {
                    m_parser.GetTokenView();
                    if (separator == u")")
                        break;
                    continue;
                }
                m_parser.LogParseError(
                    QStringLiteral("WITH \"%1\" ( ... \",\" or \")\" expected, \"%2\" encountered instead").arg(name, separator));
                return false;
            }
        }
        // The view keeps its first common table expression.
        if (!m_view.CTE)
            m_view.CTE = std::make_unique<TQFSQLCTE>(cte);

        const QString as = m_parser.PeekTokenView().toString();
        if (!IsKeyword(as, u"AS")) {
            m_parser.LogParseError(QStringLiteral("WITH \"%1\" ... \"AS\" expected, \"%2\" encountered instead").arg(name, as));
            return false;
        }
        m_parser.GetTokenView();
        const QString open = m_parser.PeekTokenView().toString();
        if (open != u"(") {
            m_parser.LogParseError(QStringLiteral("WITH \"%1\" ... AS \"(\" expected, \"%2\" encountered instead").arg(name, open));
            return false;
        }
        m_parser.GetTokenView();
        if (m_depth >= kMaxDepth) {
            // Common table expressions inside common table expressions, deeper than the walk
            // follows: stepped over flat, the ")" included.
            skipFlat();
            return true;
        }
        query();
        const QString close = m_parser.PeekTokenView().toString();
        if (close != u")") {
            m_parser.LogParseError(
                QStringLiteral("WITH \"%1\" ... AS ( <query expression> \")\" expected, \"%2\" encountered instead").arg(name, close));
            return false;
        }
        m_parser.GetTokenView();
        return true;
    }

    void tableSource()
    {
        Depth depth(*this);
        const QString first = m_parser.PeekTokenView().toString();
        if (first.isEmpty() || isGo(first) || first == u")" || first == u",")
            return;

        bool isTable = false;
        TQFSQLObjectName name;
        if (first == u"(") {
            m_parser.GetTokenView();
            const QStringView next = m_parser.PeekTokenView();
            if (m_depth >= kMaxDepth) {
                skipFlat();
            } else {
                if (IsKeyword(next, u"SELECT") || IsKeyword(next, u"WITH"))
                    query();                 // a derived table
                else if (IsKeyword(next, u"VALUES"))
                    scan(Mode::Group);       // a table value constructor
                else {
                    tableSources();          // a parenthesised join
                    scan(Mode::Query);
                }
                const QString close = m_parser.PeekTokenView().toString();
                if (close == u")")
                    m_parser.GetTokenView();
                else
                    m_parser.LogParseError(QStringLiteral("CREATE VIEW %1 ... AS ... ( ... \")\" EXPECTED, BUT \"%2\" FOUND INSTEAD")
                                               .arg(viewName(), close));
            }
        } else if (first.startsWith(u'@')) {
            m_parser.GetTokenView(); // a table variable
        } else {
            if (first == u":") {
                // «::fn_listextendedproperty(...)», the call form of SQL Server 2000.
                while (m_parser.PeekTokenView() == u":")
                    m_parser.GetTokenView();
            }
            m_parser.ReadObjectName(name);
            if (m_parser.PeekTokenView() == u"(" && !atBareHintList(m_parser)) {
                // A table-valued function, OPENXML, OPENROWSET, ...: no table of the script.
                m_parser.GetTokenView();
                group();
            } else {
                isTable = first != u":";
            }
        }

        QString alias;
        readAlias(alias);
        // The column names of a derived table or function result: AS t (a, b).
        if (m_parser.PeekTokenView() == u"(" && !atBareHintList(m_parser)) {
            m_parser.GetTokenView();
            group();
        }
        if (m_parser.SkipKeyword(u"TABLESAMPLE")) {
            m_parser.SkipKeyword(u"SYSTEM");
            if (m_parser.PeekTokenView() == u"(") {
                m_parser.GetTokenView();
                group();
            }
            if (m_parser.SkipKeyword(u"REPEATABLE") && m_parser.PeekTokenView() == u"(") {
                m_parser.GetTokenView();
                group();
            }
        }
        hints(m_parser);
        if (isTable)
            record(name, alias);

        // PIVOT (...) AS p, UNPIVOT (...) AS u
        while (IsKeyword(m_parser.PeekTokenView(), u"PIVOT") ||
               IsKeyword(m_parser.PeekTokenView(), u"UNPIVOT")) {
            m_parser.GetTokenView();
            if (m_parser.PeekTokenView() == u"(") {
                m_parser.GetTokenView();
                group();
            }
            QString pivotAlias;
            readAlias(pivotAlias);
        }
    }

    void readAlias(QString &alias)
    {
        alias.clear();
        if (m_parser.SkipKeyword(u"AS")) {
            alias = m_parser.ReadIdentifier();
            return;
        }
        const QStringView next = m_parser.PeekTokenView();
        if (next == u"[" || next == u"\"" || isAliasCandidate(next))
            alias = m_parser.ReadIdentifier();
    }

    void record(const TQFSQLObjectName &name, const QString &alias)
    {
        if (IsKeyword(name.Name, u"dtproperties"))
            m_systemView = true;
        const bool local = name.Owner.isEmpty() && name.Database().isEmpty() && name.Server().isEmpty();
        if (local && m_cteNames.contains(name.Name, Qt::CaseInsensitive))
            return; // the query's own common table expression
        m_view.AddTableRef(name, alias);
    }

    QString viewName() const { return m_view.ObjectName ? m_view.ObjectName->DisplayText() : QString(); }

    TDBSQLParser &m_parser;
    TQFSQLView &m_view;
    bool &m_systemView;
    QStringList m_cteNames;
    int m_depth = 0;
    bool m_paused = false;
};

} // namespace

// ---- CREATE VIEW ---------------------------------------------------------------------------

void TDBSQLParser::ParseCreateView(const TQFSQLObjectName &name, TScriptOperation &operation)
{
    auto view = std::make_unique<TQFSQLView>(name);

    // The column names of the view are part of its text only.
    if (SkipKeyword(u"(")) {
        for (;;) {
            const QString column = PeekTokenView().toString();
            if (column.isEmpty() || isGo(column))
                break;
            ReadIdentifier();
            const QString separator = PeekTokenView().toString();
            if (separator == u",") {
                GetTokenView();
                continue;
            }
            if (separator == u")") {
                GetTokenView();
                break;
            }
            LogParseError(QStringLiteral("CREATE VIEW ( ... \",\" or \")\" expected, \"%1\" encountered instead").arg(separator));
            // The rest of the list up to its ")" says nothing more.
            for (;;) {
                const QStringView token = PeekTokenView();
                if (token.isEmpty() || isGo(token) || IsKeyword(token, u"AS") ||
                    IsKeyword(token, u"WITH"))
                    break;
                const bool close = token == u")";
                GetTokenView();
                if (close)
                    break;
            }
            break;
        }
    }

    if (SkipKeyword(u"WITH"))
        ParseViewWithOptions(*view);

    const QString as = PeekTokenView().toString();
    if (IsKeyword(as, u"AS"))
        GetTokenView();
    else
        LogParseError(QStringLiteral("CREATE VIEW ( ... ) ... \"AS\" expected, \"%1\" encountered instead").arg(as));

    // The query text runs from the first token of the query, with the whitespace before it.
    PeekTokenView();
    StartClauseCapture(false);
    bool systemView = false;
    try {
        ParseQuery(*view, systemView);
    } catch (...) {
        StopClauseCapture();
        throw;
    }
    StopClauseCapture();
    QString text;
    ClauseText(text);
    view->SQLText.Set(text, &TextStore());

    if (systemView) {
        operation.IsSystemObject = true;
        if (m_skipSystemObjects) {
            // The system view is not part of the schema, and neither is the DROP before it.
            if (m_structure)
                m_structure->RemoveDropOperationFor(*view);
            return;
        }
    }
    if (m_structure)
        operation.Object = m_structure->AddView(std::move(view));
}

void TDBSQLParser::ParseViewWithOptions(TQFSQLView &view)
{
    do {
        const QString option = GetTokenView().toString();
        if (IsKeyword(option, u"ENCRYPTION"))
            view.IncludeAttribute(TViewAttribute::Encryption);
        else if (IsKeyword(option, u"SCHEMABINDING"))
            view.IncludeAttribute(TViewAttribute::SchemaBinding);
        else if (IsKeyword(option, u"VIEW_METADATA"))
            view.IncludeAttribute(TViewAttribute::ViewMetadata);
        else
            view.IncludeAttribute(TViewAttribute::Unrecognised);
    } while (SkipKeyword(u","));
}

void TDBSQLParser::ParseQuery(TQFSQLView &view, bool &systemView)
{
    QueryWalker(*this, view, systemView).query();
}

void TDBSQLParser::ParseTableSources(TQFSQLView &view, bool &systemView)
{
    QueryWalker(*this, view, systemView).tableSources();
}

void TDBSQLParser::ParseJoinClauses(TQFSQLView &view, bool &systemView)
{
    QueryWalker(*this, view, systemView).joins();
}

void TDBSQLParser::ParseTableHints()
{
    QueryWalker::hints(*this);
}

} // namespace kestrum
