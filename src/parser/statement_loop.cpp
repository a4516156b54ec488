// The statement loop: one batch after the other, the operations each statement records, the
// message log, the Unicode notices and the work done after the last statement.
#include "parser/sql_parser.h"
#include "parser/keyword_match.h"

#include "foundation/nesting_limit.h"
#include "model/database_structure.h"
#include "parser/deferred_references.h"
#include "parser/structure_edit.h"

#include <algorithm>

namespace kestrum {
namespace {

constexpr int kUnicodeNoticeLimit = 50;


// The bounds of the text without the blanks and control characters (codes up to 32) around it.
void trimmedBounds(QStringView text, qsizetype &begin, qsizetype &end)
{
    begin = 0;
    end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
}

// Line breaks: CR LF, LF, and a CR that no LF follows (files with old Mac line ends).
int countLineFeeds(QStringView text, qsizetype from, qsizetype to)
{
    const char16_t *p = text.utf16();
    int breaks = int(std::count(p + from, p + to, u'\n'));
    for (const char16_t *cr = std::find(p + from, p + to, u'\r'); cr != p + to; cr = std::find(cr + 1, p + to, u'\r'))
        if (cr + 1 == p + to || cr[1] != u'\n')
            ++breaks;
    return breaks;
}

// A part of a line shown in a Unicode notice: long parts keep their first and last 11
// characters.
QString shortened(const QString &text)
{
    if (text.size() <= 25)
        return text;
    return text.left(11) + QStringLiteral("...") + text.right(11);
}

} // namespace

TDBSQLParser::TDBSQLParser(TDBStructure *structure, TDBSQLParserOptions options)
    : m_structure(structure), m_options(std::move(options))
{
    m_identifiers.ShareWith(m_options.SharedNames);
}

TDBSQLParser::~TDBSQLParser() = default;

QStringList TDBSQLParser::MessageTexts() const
{
    QStringList texts;
    texts.reserve(qsizetype(m_messages.size()));
    for (const TQFParseMessage &message : m_messages)
        texts.append(message.Text);
    return texts;
}

TDBSQLParser::TNestingGuard::TNestingGuard(TDBSQLParser &parser) : m_depth(parser.m_nesting)
{
    if (m_depth >= kMaxNestingDepth)
        throw EQFParseError(QString::fromLatin1(kNestedTooDeeply));
    ++m_depth;
}

// ---- Messages ------------------------------------------------------------------------------

void TDBSQLParser::logMessage(const QString &kind, const QString &text, bool isError, int line)
{
    if (line < 0)
        line = CurrentLineNumber();
    TQFParseMessage message;
    message.Text = kind + QStringLiteral(": \"") + text + QStringLiteral("\" (line: ") + QString::number(line) +
                   QLatin1Char(')');
    message.Info.Line = line;
    message.IsError = isError;
    m_messages.push_back(std::move(message));
}

void TDBSQLParser::LogParseError(const QString &text)
{
    logMessage(QStringLiteral("Parse Error"), text, true);
}

void TDBSQLParser::LogParseWarning(const QString &text)
{
    logMessage(QStringLiteral("Parse Warning"), text, false);
}

void TDBSQLParser::OpenScript(const QString &fileName, bool &containsUnicode, const ProgressCallback &progress)
{
    m_encodingNotice.clear();
    TQFParser::OpenScript(fileName, containsUnicode, progress);
    // The tokenizer reads any characters; as a script, a file that is not text would only
    // give an empty schema reported as a successful comparison.
    const QString notText = TextFile().Probe().NotTextReason;
    if (!notText.isEmpty()) {
        TQFParser::CloseScript();
        throw EQFNotTextScript(QStringLiteral("\"%1\" is not a text script: %2.").arg(fileName, notText));
    }
    if (!TextFile().Probe().EncodingAssumed)
        return;
    // Information, not a problem of the script: it is no parse message.
    const bool utf8 = TextFile().Encoding() == TextEncoding::Utf8;
    m_encodingNotice = utf8 ? QStringLiteral("The script has no byte-order mark: it was read as UTF-8")
                            : QStringLiteral("The script has no byte-order mark and is not valid UTF-8: it was read as "
                                             "Windows-1252");
}

void TDBSQLParser::UnterminatedFound(TUnterminated kind, int startLine, int resumeLine)
{
    QString what;
    switch (kind) {
    case TUnterminated::Comment:
        what = QStringLiteral("Unterminated comment: the \"/*\" on line %1 has no closing \"*/\"");
        break;
    case TUnterminated::BracketName:
        what = QStringLiteral("Unterminated name: the \"[\" on line %1 has no closing \"]\"");
        break;
    case TUnterminated::QuotedName:
        what = QStringLiteral("Unterminated name: the \"\"\" on line %1 has no closing \"\"\"");
        break;
    }
    what = what.arg(startLine);
    what += resumeLine > 0 ? QStringLiteral("; reading goes on at the GO on line %1").arg(resumeLine)
                           : QStringLiteral("; it takes the rest of the script");
    logMessage(QStringLiteral("Parse Error"), what, true, startLine);
}

void TDBSQLParser::UnicodeCharFound(const QString &lineSoFar, int line, int column)
{
    if (!m_options.UnicodeParsingErrorWarnings || line == m_lastUnicodeLine || lineSoFar.isEmpty())
        return;
    m_lastUnicodeLine = line;
    if (m_unicodeNoticeCount < kUnicodeNoticeLimit) {
        // The file reports the line up to and including the character, so nothing follows it.
        const QChar found = lineSoFar.back();
        const QString shown = shortened(lineSoFar.left(lineSoFar.size() - 1)) + QStringLiteral("?(") + found +
                              QStringLiteral("=#") + QString::number(found.unicode()) + QLatin1Char(')');
        logMessage(QStringLiteral("Parse Warning"),
                   QStringLiteral("Unicode character encountered on line #%1 at column #%2, line text: \"%3\" ")
                       .arg(QString::number(line), QString::number(column), shown),
                   false, line);
    } else if (m_unicodeNoticeCount == kUnicodeNoticeLimit) {
        logMessage(QStringLiteral("Parse Warning"),
                   QStringLiteral("Unicode characters were found on more than 50 lines - no more messages will be logged."),
                   false, line);
    }
    ++m_unicodeNoticeCount;
}

// ---- The loop ------------------------------------------------------------------------------

void TDBSQLParser::ParseScript(bool skipSystemObjects, const LineProgress &lineProgress)
{
    if (!m_structure)
        throw EQFInvalidCall(QStringLiteral("ParseScript needs a structure to fill"));
    m_excludedNames.clear();
    m_skipSystemObjects = skipSystemObjects;
    SetCaptureOn(true);
    ClearStatementUnicode();

    for (;;) {
        ClearCapturedText();
        // The captured text of the statement starts here, on this line.
        const int textLine = CurrentLineNumber();
        const QStringView first = PeekTokenView();
        if (first.isEmpty())
            break; // the end of the script
        if (IsKeyword(first, u"GO")) {
            GetTokenView();
            continue;
        }
        m_structure->OperationOpen = false;
        const size_t messagesBefore = m_messages.size();
        parseStatementGuarded();
        // A statement whose reader reported a fault may have left part of itself unread: that
        // part is passed over up to the next statement, without a second message.
        const bool faulty = std::any_of(m_messages.begin() + qsizetype(messagesBefore), m_messages.end(),
                                        [](const TQFParseMessage &message) { return message.IsError; });
        if (faulty && !NextTokenStartsStatement() && PeekTokenView() != u";")
            SkipStatement();
        if (lineProgress)
            lineProgress(LinesRead());
        finishStatement(textLine);
        ClearStatementUnicode();
    }

    afterLastStatement();
    // The last texts are packed before the structure is handed on.
    m_texts.Close();
    SetCaptureOn(false);
}

void TDBSQLParser::parseStatementGuarded()
{
    try {
        ParseStatement();
    } catch (const EQFStatementAbandoned &) {
        recoverFromFailure(QString());
        return;
    } catch (const EQFException &e) {
        // A reader met input it cannot handle (a procedure argument given twice, a name that
        // cannot be extracted, ...): the script goes on with the next batch.
        recoverFromFailure(e.message());
        return;
    }
    // A reader that returned inside a string literal or a look-ahead would make the next
    // statements read wrongly (or keep every line in memory): put the reader back on its feet.
    if (EmbeddedLevel() > 0 || MarkDepth() > 0) {
        LogParseError(QStringLiteral("Internal Error: the statement left the reader inside a string literal or a look-ahead"));
        while (MarkDepth() > 0)
            ForgetIndex();
        while (EmbeddedLevel() > 0)
            LeaveEmbeddedString();
    }
}

void TDBSQLParser::recoverFromFailure(const QString &reason)
{
    if (!reason.isEmpty())
        LogParseError(reason);
    while (MarkDepth() > 0)
        ForgetIndex();
    while (EmbeddedLevel() > 0)
        LeaveEmbeddedString();
    StopClauseCapture();
    // What the statement recorded is incomplete; it is kept as an unknown object instead.
    while (TScriptOperation *last = m_structure->LastOperation()) {
        if (last->StartLine != -1)
            break;
        removeOperation(last);
    }
    SkipAsUnknownObject();
}

void TDBSQLParser::ParseStatement()
{
    const size_t messagesBefore = m_messages.size();
    skipStrayCommentPieces();
    if (m_messages.size() > messagesBefore) {
        // A broken comment mark: the rest of the statement is passed over, already reported.
        SkipStatement();
        return;
    }
    // The first statement of a batch may call a procedure without EXEC («sp_addtype ...»).
    {
        const QStringView peeked = PeekTokenView();
        if (peeked.size() > 3 && (peeked.startsWith(u"sp_", Qt::CaseInsensitive) ||
                                  peeked.startsWith(u"xp_", Qt::CaseInsensitive))) {
            ParseExec(false);
            return;
        }
    }
    // A copy: the tests below look ahead.
    const QString first = GetTokenView().toString();
    if (IsKeyword(first, u"IF")) {
        if (IfTestsSchemaObject())
            ParseIf();
        else
            ParseConditionalStatement();
    } else if (IsKeyword(first, u"SET")) {
        parseSet();
    } else if (IsKeyword(first, u"CREATE")) {
        ParseCreate(false);
    } else if (IsKeyword(first, u"ALTER")) {
        ParseAlter();
    } else if (IsKeyword(first, u"EXEC") || IsKeyword(first, u"EXECUTE")) {
        ParseExec(false);
    } else if (IsKeyword(first, u"DROP")) {
        ParseDrop(true);
    } else if (IsKeyword(first, u"GO") || first == u";") {
        return; // «SET QUOTED_IDENTIFIER ON;» ends there: what follows in the batch is read
    } else if (first == u":") {
        skipSqlcmdLine();
    } else if (IsKeyword(first, u"BEGIN") && (NextTokenIs(u"TRY") || NextTokenIs(u"CATCH"))) {
        // Its END TRY / END CATCH closes it: read as a block, so that the END is not taken
        // for the end of the statement before it.
        readBlockStatements(GetTokenView().toString());
    } else if (IsKeyword(first, u"BEGIN") && !NextTokenIs(u"TRAN") && !NextTokenIs(u"TRANSACTION") &&
               !NextTokenIs(u"DISTRIBUTED") && !NextTokenIs(u"DIALOG") && !NextTokenIs(u"CONVERSATION")) {
        // A block of its own: its statements are read, its END passed over.
        return;
    } else if (IsPassedOverStatement(first)) {
        // USE, PRINT, GRANT, INSERT, DECLARE, ...: nothing for the model.
        SkipStatement(first);
    } else if (NextTokenIs(u":")) {
        GetTokenView(); // a label
    } else {
        // Nothing this reader knows: kept as an unknown statement, so that a comparison shows it.
        LogParseWarning(QStringLiteral("UNRECOGNISED STATEMENT \"%1\" SKIPPED").arg(first));
        SkipStatementAsUnknown(first);
    }
}

// Pieces of comments the tokenizer did not take as comments («/ * ... * /», «- - ...»).
void TDBSQLParser::skipStrayCommentPieces()
{
    for (;;) {
        const QStringView token = PeekTokenView();
        if (token == u"/") {
            GetTokenView();
            const QString next = PeekTokenView().toString();
            if (next != u"*") {
                LogParseError(QStringLiteral("EXPECTED \"/*\", ENCOUNTERED \"/%1\" INSTEAD").arg(next));
                return;
            }
            GetTokenView();
            bool afterStar = false;
            for (;;) {
                const QStringView piece = GetTokenView();
                if (piece.isEmpty())
                    return;
                if (afterStar && piece == u"/")
                    break;
                afterStar = piece == u"*";
            }
        } else if (token == u"-") {
            GetTokenView();
            if (PeekTokenView() != u"-") {
                LogParseError(QStringLiteral("\"-\" encountered, expected \"--\" but not found"));
                return;
            }
            GetTokenView();
            const int line = CurrentLineNumber();
            for (;;) {
                const QStringView piece = PeekTokenView();
                if (piece.isEmpty() || CurrentLineNumber() != line)
                    break;
                GetTokenView();
            }
        } else {
            return;
        }
    }
}

// A SQLCMD command («:setvar name "value"», «:on error exit», «:connect server») is one line
// of its own: the statements after it in the batch are read.
void TDBSQLParser::skipSqlcmdLine()
{
    const int line = CurrentLineNumber();
    for (;;) {
        const QStringView token = PeekTokenView();
        if (token.isEmpty() || CurrentLineNumber() != line)
            return;
        GetTokenView();
    }
}

void TDBSQLParser::parseSet()
{
    const QString option = GetTokenView().toString();
    const QStringView value = PeekTokenView();
    const bool on = IsKeyword(value, u"ON");
    if (on || IsKeyword(value, u"OFF")) {
        GetTokenView();
        if (IsKeyword(option, u"QUOTED_IDENTIFIER"))
            m_setOptions.Set(TSQLSetOptions::QuotedIdentifier, on);
    }
    // SET @v = ..., SET TRANSACTION ISOLATION LEVEL ..., SET ANSI_NULLS, QUOTED_IDENTIFIER ON
    SkipStatement(u"SET");
}

void TDBSQLParser::SkipToGo()
{
    for (;;) {
        const QStringView token = PeekTokenView();
        if (token.isEmpty() || IsKeyword(token, u"GO"))
            return;
        GetTokenView();
    }
}

QString TDBSQLParser::StatementText() const
{
    const QStringView captured = CapturedView();
    qsizetype begin = 0;
    qsizetype end = 0;
    trimmedBounds(captured, begin, end);
    return captured.sliced(begin, end - begin).toString();
}

void TDBSQLParser::SkipAsUnknownObject()
{
    SkipToGo();
    if (!m_structure)
        return;
    auto unknown = std::make_unique<TDBUnknownObject>();
    unknown->StatementText.Set(StatementText(), &m_texts);
    m_structure->AddUnknown(std::move(unknown));
}

void TDBSQLParser::AddDeferred(std::unique_ptr<TQFDeferredScriptObjectInfo> info)
{
    m_deferred.push_back(std::move(info));
}

// ---- Operations ----------------------------------------------------------------------------

// Stamps the operations the statement added (those without a start line yet) with the lines,
// text, Unicode flag and SET options of the statement, or takes them out again when the
// project's filter rejects their object.
void TDBSQLParser::finishStatement(int textLine)
{
    std::vector<TScriptOperation *> added;
    for (int i = m_structure->OperationCount() - 1; i >= 0; --i) {
        TScriptOperation *operation = m_structure->OperationAt(i);
        if (operation->StartLine != -1)
            break;
        added.push_back(operation); // last first
    }
    if (added.empty())
        return;

    const QStringView captured = CapturedView();
    qsizetype begin = 0;
    qsizetype end = 0;
    trimmedBounds(captured, begin, end);
    const QStringView text = captured.sliced(begin, end - begin);
    // Before anything is read the position is on an empty line 0; the text then starts on line 1.
    const int firstLine = std::max(textLine, 1) + countLineFeeds(captured, 0, begin);
    const int lastLine = firstLine + countLineFeeds(captured, begin, end);
    const bool unicode = StatementTouchedUnicode();

    for (TScriptOperation *operation : added) {
        const bool accepted = !m_options.AcceptObject || !operation->ObjectName() ||
                              m_options.AcceptObject(*operation->ObjectName());
        if (!accepted && operation == m_structure->LastOperation()) {
            const QString name = operation->ObjectName()->DisplayText();
            if (!m_excludedNames.contains(name, Qt::CaseInsensitive))
                m_excludedNames.append(name);
            removeOperation(operation);
            continue;
        }
        operation->StartLine = firstLine;
        operation->EndLine = lastLine;
        operation->ContainsUnicode = unicode;
        operation->SetOptions = m_setOptions;
        operation->SQLText.Set(text, &m_texts);
        // The object's own SQL text is what its reader made of the statement (the normalised
        // body of a routine, the query of a view): the comparison reads it so that comments and
        // layout alone make no difference. The batch as written goes beside it, sharing the
        // operation's stored text.
        if (auto *routine = dynamic_cast<TQFSQLProcBase *>(operation->Object)) {
            routine->StatementText = operation->SQLText;
        } else if (auto *view = dynamic_cast<TQFSQLView *>(operation->Object)) {
            view->StatementText = operation->SQLText;
        } else if (auto *trigger = dynamic_cast<TQFSQLTrigger *>(operation->Object)) {
            trigger->StatementText = operation->SQLText;
        }
    }
}

// Takes the last operation out with the object it holds.
void TDBSQLParser::removeOperation(TScriptOperation *operation)
{
    if (operation != m_structure->LastOperation())
        return;
    // The operation may read its name from its object: it goes first.
    const TQFSQLBaseObject *object = operation->Object;
    m_structure->RemoveLastOperation();
    if (object)
        RemoveObjectFromStructure(*m_structure, object);
}

void TDBSQLParser::afterLastStatement()
{
    try {
        m_structure->AttachPendingProperties([this](const QString &text) {
            // The model holds no filegroups: a property of one is left out, as said.
            if (text.contains(QStringLiteral("0:N'FILEGROUP'"), Qt::CaseInsensitive) ||
                text.contains(QStringLiteral("0:'FILEGROUP'"), Qt::CaseInsensitive))
                LogParseWarning(text);
            else
                LogParseError(text);
        });
    } catch (const EQFException &e) {
        LogParseError(e.message());
    }
    std::vector<std::unique_ptr<TQFDeferredScriptObjectInfo>> deferred;
    deferred.swap(m_deferred);
    for (const auto &info : deferred) {
        try {
            info->Resolve(*this);
        } catch (const EQFException &e) {
            LogParseError(e.message());
        }
    }
}

} // namespace kestrum
