#pragma once

#include "model/constraint_field.h"
#include "model/script_operation.h"
#include "model/shared_text.h"
#include "model/with_options.h"
#include "parser/identifier_cache.h"
#include "parser/keyword_match.h"
#include "parser/tokenizer.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace kestrum {

class TDBStructure;
class TDBConstraint;
class TQFSQLConstraint;
class TQFSQLField;
class TQFSQLObjectName;
class TQFSQLTable;
class TQFSQLType;
class TQFSQLView;
class TScriptOperation;
class TQFSQLBaseObject;
class TQFSQLExtendedProperty;
class TQFSQLParams;
class TQFDeferredScriptObjectInfo;
class TQFSQLTableColumnRef;
class TQFSQLUDDTRef;
class TQFSQLRuleBinding;

// Where a parse message was logged.
struct TQFMessageLogInfo
{
    int Line = 0;
};

// One message of the parse log: the whole text as shown ("Parse Error: "..." (line: 12)").
struct TQFParseMessage
{
    QString Text;
    TQFMessageLogInfo Info;
    bool IsError = true;
};

// What the statement reader needs from the user's options and the project.
struct TDBSQLParserOptions
{
    // Log a warning for lines that hold characters above code 255 (at most 50 lines).
    bool UnicodeParsingErrorWarnings = false;
    // Log a warning for ALTER TABLE ... NOCHECK CONSTRAINT.
    bool DisabledConstraintsWarnings = true;
    // Say nothing when a script declares the same extended property twice.
    bool IgnoreDupExtPropsInScript = false;
    // The project's object filter: false drops the statement's operation and object. Empty
    // accepts everything.
    std::function<bool(const TQFSQLObjectName &)> AcceptObject;
    // Names shared with other readers reading at the same time (two scripts to compare): it
    // must outlive the read. None: the reader keeps its names to itself.
    TSharedNames *SharedNames = nullptr;
};

// Reads one T-SQL creation script into a database structure, statement by statement.
//
// It recognises the statements that define schema, records every CREATE and DROP as a script
// operation with its source text and line range, skips what it does not need, and reports what
// it cannot follow as parse messages without ever stopping: nothing in a script makes it
// throw. Statements it cannot follow become unknown objects of the structure. A reader that
// meets input it cannot handle may throw an EQFException: the statement loop turns it into a
// parse error and keeps the statement as an unknown object.
//
// The methods live in files by statement family: statement_loop.cpp, names.cpp,
// create_dispatch.cpp, drop_statements.cpp, exec_dispatch.cpp, create_table.cpp, columns.cpp,
// constraints.cpp, alter_table.cpp, create_index.cpp, fulltext.cpp, computed_columns.cpp,
// parameter_lists.cpp, ...
class TDBSQLParser : public TQFParser
{
public:
    using LineProgress = std::function<void(int line)>;

    explicit TDBSQLParser(TDBStructure *structure = nullptr, TDBSQLParserOptions options = {});
    ~TDBSQLParser() override;

    void SetStructure(TDBStructure *structure) { m_structure = structure; }
    TDBStructure *Structure() const { return m_structure; }
    // Where the statements' texts are kept (packed) while the script is read.
    TSQLTextStore &TextStore() { return m_texts; }
    const TDBSQLParserOptions &Options() const { return m_options; }

    // As the tokenizer's, and says which encoding was assumed for a file without a byte-order
    // mark that holds characters beyond ASCII. A file that is not text (NUL characters,
    // random bytes) raises EQFNotTextScript "... is not a text script".
    void OpenScript(const QString &fileName, bool &containsUnicode, const ProgressCallback &progress = {}) override;

    // Reads the open script to its end (see OpenScript). lineProgress receives the current
    // line after every statement.
    void ParseScript(bool skipSystemObjects, const LineProgress &lineProgress = {});

    // The messages logged, in order; the caller takes them after the parse.
    const std::vector<TQFParseMessage> &Messages() const { return m_messages; }
    std::vector<TQFParseMessage> TakeMessages() { return std::move(m_messages); }
    QStringList MessageTexts() const;
    bool DisabledConstraintsFound() const { return m_disabledConstraints; }
    // The condition of a check, one copy for the equal conditions of the script's checks.
    TSharedText ShareCheckText(const QString &text) { return m_checkTexts.Share(text); }
    // Makes the key columns share their block with an equal list read before.
    void ShareKeyColumns(TQFSQLKeyColumnList &columns) { m_keyColumnLists.Share(columns); }
    // Full names of the objects the project's filter rejected, each once.
    const QStringList &ExcludedObjectNames() const { return m_excludedNames; }
    // For a script without a byte-order mark that holds characters beyond ASCII, which
    // encoding was taken ("The script has no byte-order mark: it was read as UTF-8"); empty
    // for any other script. Set by OpenScript.
    const QString &EncodingNotice() const { return m_encodingNotice; }

    // Counts how deep a recursive reader (IF bodies, BEGIN blocks) is nested in the script;
    // beyond kMaxNestingDepth it raises EQFParseError "nested too deeply", which the statement
    // loop reports with the line and steps over to the next GO.
    class TNestingGuard
    {
    public:
        explicit TNestingGuard(TDBSQLParser &parser);
        ~TNestingGuard() { --m_depth; }
        TNestingGuard(const TNestingGuard &) = delete;
        TNestingGuard &operator=(const TNestingGuard &) = delete;

    private:
        int &m_depth;
    };

    // ---- Messages --------------------------------------------------------------------------
    // "Parse Error: "text" (line: n)" at the line of the current position.
    void LogParseError(const QString &text);
    void LogParseWarning(const QString &text);

    // ---- Shared readers (names.cpp) ---------------------------------------------------------
    enum class TQuoteKind { None, Brackets, DoubleQuotes };
    // One identifier: bare, [bracketed] (text kept exactly, "]]" is "]") or "double-quoted".
    void ReadIdentifier(TQuoteKind &quote, QString &text);
    QString ReadIdentifier();
    // The identifier as a string shared with the earlier ones of the same text.
    QString SharedIdentifier(QStringView text) { return m_identifiers.Get(text); }
    // A value or condition text as a string shared with the earlier ones of the same text.
    QString SharedValue(QStringView text) { return m_identifiers.GetValue(text); }
    // Makes list share its storage with an equal list read before.
    void ShareList(QStringList &list) { m_identifiers.Share(list); }
    // A one- to four-part name: name; owner.name; database.owner.name; server.database.owner.name.
    void ReadObjectName(TQFSQLObjectName &name);
    // A name written inside a string constant, as in OBJECT_ID(N'[dbo].[t]'). False when the
    // next thing is not a string constant.
    bool ReadNameFromConstant(TQFSQLObjectName &name);
    // A string literal starts here: a quote, or N and a quote (N'...').
    bool AtStringLiteral();
    // An optional N, then a literal with its quotes (without the N).
    void ReadStringConstant(bool &isUnicode, bool collapse, QString &text);
    // Matches a fixed keyword sequence; on the first mismatch sets message and index.
    bool ExpectTokens(const QString &context, const QStringList &keywords, QString &message, int &index);
    // The token steps every reader uses, on views into the tokenizer (PeekTokenView,
    // GetTokenView): the next token is the keyword (case ignored)...
    bool NextTokenIs(QStringView keyword) { return IsKeyword(PeekTokenView(), keyword); }
    bool NextTokenIs(QLatin1StringView keyword) { return IsKeyword(PeekTokenView(), keyword); }
    // ... and is consumed when it is.
    bool SkipKeyword(QStringView keyword);
    bool SkipKeyword(QLatin1StringView keyword);
    // The same for a keyword written as a literal, its length known when compiling.
    template <size_t N>
    bool NextTokenIs(const char16_t (&keyword)[N])
    {
        return NextTokenIs(QStringView(keyword, qsizetype(N - 1)));
    }
    template <size_t N>
    bool SkipKeyword(const char16_t (&keyword)[N])
    {
        return SkipKeyword(QStringView(keyword, qsizetype(N - 1)));
    }
    // The next tokens are these words (case ignored), each word one token, however they are
    // separated: blanks, tabs, line breaks and comments all count as one gap. Consumes nothing.
    bool NextTokensAre(std::initializer_list<QStringView> words);
    // The name inside a string constant as the bind procedures write it, «'owner.name'» or
    // «N'[owner].[name]'»: split at the first dot, enclosing brackets removed from each part.
    // False unless text begins and ends with a quote and the name part is not empty.
    static bool BindingNameFromConstant(const QString &text, TQFSQLObjectName &name);
    // «[a]» gives «a» ("]]" inside stays as written); each doubled quote becomes one quote.
    static QString StripBrackets(const QString &part);
    // A name written in a string («dbo.t.c», «[dbo].[t.x]», «"t"."c"») split into its parts at
    // the dots outside [brackets] and "double quotes": each part without its delimiters (a
    // doubled closing delimiter inside stands for one) and without the blanks around it.
    static QStringList NameParts(const QString &text);

    // ---- Statement loop (statement_loop.cpp) ------------------------------------------------
    void ParseStatement();
    // Consumes tokens up to, not including, the next GO (or the end of the script or of an
    // embedded string).
    void SkipToGo();
    // SkipToGo, then keeps the statement read so far as an unknown object.
    void SkipAsUnknownObject();
    // The next token begins a statement of its own (CREATE, ALTER, DROP, EXEC, IF, SET, GRANT,
    // INSERT, ...): a statement with a definite end that is followed by it in the same batch
    // leaves it to the statement loop instead of skipping it.
    bool NextTokenStartsStatement();
    // Consumes the rest of a statement the model keeps nothing of (statement_bounds.cpp): up to
    // GO, up to and including a ";", or up to the word that begins the next statement at
    // parenthesis depth 0 outside string literals and names (the END of a block being read
    // too). firstWord, the statement's first word, tells which words continue it (UPDATE ...
    // SET, INSERT ... EXEC, GRANT INSERT ... TO, ALTER DATABASE ... SET). With collation, the
    // name after a COLLATE at depth 0 is kept there (CREATE/ALTER DATABASE ... COLLATE x).
    void SkipStatement(QStringView firstWord = {}, QString *collation = nullptr);
    // SkipStatement, then keeps the statement read so far as an unknown object.
    void SkipStatementAsUnknown(QStringView firstWord = {});
    // The first word of a statement of no schema object (USE, PRINT, INSERT, GRANT, ...).
    static bool IsPassedOverStatement(QStringView first);
    // A procedure about the database or server as a whole (sp_dbcmptlevel, sp_configure, ...).
    static bool IsSetupProcedure(QStringView name);
    // After IF: the condition is an existence test of a schema object, as the wrapper reader
    // reads them, or one it cannot tell from one. Consumes nothing.
    bool IfTestsSchemaObject();
    // After IF, for a condition that tests no schema object: the condition is passed over and
    // the statement or BEGIN ... END block after it, and after ELSE, read as any other.
    void ParseConditionalStatement();
    // One statement, or BEGIN, the statements up to END, and END.
    void ParseStatementOrBlock();
    // After BEGIN (and TRY or CATCH): the statements up to END, END, and the closing word
    // (END TRY, END CATCH) when one is given.
    void readBlockStatements(QStringView closingWord);
    // A [bracketed] or "quoted" name at its opening delimiter, read whole as written. Names
    // never span lines in practice, so a line change ends the name.
    void ReadDelimitedName(QString &text);
    // After CREATE keyword: statements of valid T-SQL the model has no object for. Database
    // and statistics statements are passed over; objects of a schema (sequences, synonyms,
    // partition functions, ...) are kept as unsupported objects with their name. False, with
    // nothing consumed, for a keyword that is none of them.
    bool ParseUnmodelledCreate(QStringView keyword);
    // After ALTER, when the next word is none of TABLE or the modules: ALTER DATABASE, INDEX,
    // XML SCHEMA COLLECTION, SCHEMA, ... are passed over. False, with nothing consumed, for a
    // word that is none of them.
    bool ParseUnmodelledAlter();
    // After ALTER AUTHORIZATION: ON [SCHEMA:: | ROLE::]name TO owner gives a schema or a role
    // its owner; other classes are passed over.
    void ParseAlterAuthorization();
    // CREATE DATABASE / ALTER DATABASE passed over; a COLLATE in it becomes the structure's
    // DefaultCollation.
    void SkipDatabaseStatement(QStringView firstWord);
    // After DROP: DROP DATABASE, DROP LOGIN, DROP SEQUENCE, ... are passed over. False, with
    // nothing consumed, for a keyword that is none of them.
    bool ParseUnmodelledDrop(QStringView keyword);
    // The SET options in force (SET QUOTED_IDENTIFIER).
    const TSQLSetOptions &SetOptions() const { return m_setOptions; }
    bool SkipSystemObjects() const { return m_skipSystemObjects; }
    // The statement's captured text without surrounding blanks and line breaks.
    QString StatementText() const;
    // The bindings that wait for an object defined later in the script; resolved (and
    // reported when still unresolved) after the last statement.
    void AddDeferred(std::unique_ptr<TQFDeferredScriptObjectInfo> info);
    int DeferredCount() const { return int(m_deferred.size()); }

    // ---- Dispatch of CREATE, DROP, EXEC, ALTER, IF ------------------------------------------
    // After CREATE: reads the object kind and name, hands the statement to its reader, skips
    // to GO and records the operation (createdOperation receives it, or null).
    void ParseCreate(bool insideBegin, TScriptOperation **createdOperation = nullptr);
    // After ALTER.
    void ParseAlter();
    // After EXEC or EXECUTE: the system procedures that define or bind schema objects.
    void ParseExec(bool insideBegin);
    // A plain statement comes after DROP; otherwise the statement after an existence test is
    // read from its first token (DROP, ALTER ... DROP, DISABLE TRIGGER, IF, EXEC).
    void ParseDrop(bool plainStatement, TScriptOperation **operation = nullptr);
    // After IF.
    void ParseIf();

    // ---- Tables (create_table.cpp, columns.cpp, constraints.cpp, alter_table.cpp, ...) ------
    void ParseCreateTable(const TQFSQLObjectName &name, TScriptOperation &operation, bool insideBegin);
    // The parenthesised list of columns and table constraints.
    void ParseTableBody(TQFSQLTable &table);
    // A column with at most one inline constraint; constraint receives it when one was made.
    void ParseColumnDefinition(const TQFSQLObjectName &tableName, TQFSQLField &column,
                               std::unique_ptr<TDBConstraint> &constraint);
    // Name, type and attributes of a table column, or of a routine parameter.
    void ParseColumn(TQFSQLType &column);
    void ParseDataType(bool computed, TQFSQLType &type);
    void ParseDefaultExpression(QString &text);
    // True whenever the constraint keyword was read.
    bool ParseConstraint(const TQFSQLObjectName &tableName, TDBConstraint &constraint, bool columnLevel,
                         bool unnamed, bool inAlterTable);
    void ParseIndexWithOptions(TQFSQLConstraint &constraint, bool severalAllowed);
    // partitionColumn, when given, receives the column of ON partition_scheme (column).
    bool ParseFileGroups(QString &data, QString &textImage, QString &fileStream, QString *partitionColumn = nullptr);
    // The ON and FILESTREAM_ON clauses of a key or index (a TEXTIMAGE_ON there is read and dropped).
    void ParseConstraintFileGroups(TQFSQLConstraint &constraint);
    // columnStore: CREATE [CLUSTERED|NONCLUSTERED] COLUMNSTORE INDEX, whose clustered form
    // names no columns.
    void ParseCreateIndex(const TQFSQLObjectName &indexName, bool unique, bool clustered, bool columnStore = false);
    void ParseCreateXmlIndex(const TQFSQLObjectName &indexName, bool primary);
    void ParseAlterTable();
    void ParseCreateFullTextIndex();
    void ParseCreateFullTextCatalog(const TQFSQLObjectName &name, TScriptOperation *operation);

    // ---- Views (create_view.cpp) -------------------------------------------------------------
    // After CREATE VIEW name: column list, WITH options, AS and the query.
    void ParseCreateView(const TQFSQLObjectName &name, TScriptOperation &operation);
    void ParseViewWithOptions(TQFSQLView &view);
    // A query (SELECT or WITH ... SELECT, with UNIONs) up to the end of the statement or an
    // unmatched ")": records the tables and views it reads on the view. systemView is set when
    // it reads dtproperties.
    void ParseQuery(TQFSQLView &view, bool &systemView);
    // One table source with the joins that follow it (as after FROM).
    void ParseTableSources(TQFSQLView &view, bool &systemView);
    // The joins that follow a table source already read: [INNER|LEFT|RIGHT|FULL [OUTER]|CROSS]
    // JOIN source ON condition, CROSS/OUTER APPLY source, repeated.
    void ParseJoinClauses(TQFSQLView &view, bool &systemView);
    // WITH (hints) or (hints) after a table source; nothing when neither follows.
    void ParseTableHints();

    // ---- Procedures, functions and triggers (routines.cpp, triggers.cpp, routine_body.cpp) ---
    void ParseCreateProcedure(const TQFSQLObjectName &name, TScriptOperation &operation);
    void ParseCreateFunction(const TQFSQLObjectName &name, TScriptOperation &operation);
    void ParseCreateTrigger(const TQFSQLObjectName &name, TScriptOperation &operation);
    // The body of a routine or trigger up to GO (or the end of the script or of an embedded
    // string), without comments, one blank wherever whitespace or a comment separated two
    // tokens; string literals and delimited names are kept as written.
    void ReadBodyText(QString &text);
    // A string literal at the quote, read whole. A literal that would run over a line holding
    // only GO was never closed in its batch (the scripting tools end a batch at such a line
    // wherever it stands): then only the quote is consumed, text is the quote and the result
    // is false.
    bool ReadLiteralInBatch(QString &text);
    // The DDL events a trigger may name; their ordinals are the trigger event members.
    static bool IsDdlTriggerEvent(QStringView word);
    static int DdlEventOrdinal(QStringView word);
    // After ALTER, when IsAlterModuleKeyword (VIEW, PROCEDURE, PROC, FUNCTION, TRIGGER) is
    // next: the definition replaces the one the object had (alter_modules.cpp).
    static bool IsAlterModuleKeyword(QStringView keyword);
    void ParseAlterModule();

    // ---- Existence tests (existence_tests.cpp) -----------------------------------------------
    // The test after IF EXISTS, up to and including its closing parenthesis; false when it
    // could not be read as one of the forms scripting tools write (the error is logged).
    bool ParseSelect();
    // The statement after a positive test: a DROP (or nested test) is read, anything else is
    // skipped; BEGIN ... END repeats this for every statement inside.
    void ParseIfBody();

    // ---- Other CREATE statements (other_statements.cpp) ---------------------------------------
    // Each is called after the object name; the model object, when one is made, becomes the
    // operation's object.
    void ParseCreateRule(const TQFSQLObjectName &name, TScriptOperation &operation);
    void ParseCreateDefault(const TQFSQLObjectName &name, TScriptOperation &operation);
    void ParseCreateType(const TQFSQLObjectName &name, TScriptOperation &operation);
    void ParseCreateSchema(const TQFSQLObjectName &name, TScriptOperation &operation, bool authorizationFirst);
    void ParseCreateRole(const TQFSQLObjectName &name, TScriptOperation &operation);
    void ParseCreateXmlSchemaCollection(const TQFSQLObjectName &name, TScriptOperation &operation);
    void ParseCreateUser(const TQFSQLObjectName &name);
    void ParseCreateAssembly();
    void ParseCreateQueue();
    void ParseCreateService();
    void ParseCreateContract();
    void ParseCreateMessageType();
    // "=" and ON or OFF; prefix begins the messages. False when "=" was missing.
    bool ReadOnOffSetting(const QString &prefix);

    // ---- System procedures (system_procedures.cpp) --------------------------------------------
    // Called after the procedure name (or after "EXEC" "(" for ParseExecString).
    void ParseAddType();
    void ParseBindDefault();
    void ParseBindRule();
    void ParseAddExtendedProperty();
    void ParseDropExtendedProperty();
    void ParseUpdateExtendedProperty();
    // unbind_procedures.cpp
    void ParseUnbindDefault();
    void ParseUnbindRule();
    void ParseDropType();
    void ParseExecuteSql();
    void ParseExecString();
    void ParseFullTextDatabase();
    void ParseDropRole();
    void ParseAddRoleMember();
    void ParseDropRoleMember();
    bool readRoleMemberArguments(const QString &procedure, QString &role, QString &member);
    // sp_rename (renames.cpp): the object, column, index or constraint gets its new name in the
    // model; a name the script has not defined is reported as a warning.
    void ParseRename();
    // Reads string literals joined by "+" as SQL one level deeper; a CREATE at the start of the
    // first is read as if it stood in the script. False when no string literal follows.
    bool ParseEmbeddedStatement();
    // Attach a binding to the default or rule named (a name as the bind procedures write it,
    // with or without quotes). With report set, a default or rule that is still missing is
    // reported. The binding is owned by the default or rule once attached, else freed.
    bool BindDefaultToColumn(std::unique_ptr<TQFSQLTableColumnRef> reference, const QString &defaultName, bool report);
    bool BindDefaultToType(std::unique_ptr<TQFSQLUDDTRef> reference, const QString &defaultName, bool report);
    bool BindRule(std::unique_ptr<TQFSQLRuleBinding> binding, const QString &ruleName, bool report);

    // ---- Computed columns and parameter lists (computed_columns.cpp, parameter_lists.cpp) ---
    // The expression after AS; persisted: 0 not stated, 1 PERSISTED, 2 NOT PERSISTED.
    void ReadComputedExpression(int &persisted, QString &text);
    // The arguments of a system procedure call, «[@name [= value]]» or «value» separated by
    // commas, up to the end of the call (see AtCallEnd); values as TQFSQLParams keeps them. A
    // name given twice, or a name followed by a value without "=", raises EQFSQLParamsError.
    void ReadParameterList(TQFSQLParams &params);
    // The batch ends here: GO or the end of the script (or of the string being read).
    bool AtBatchEnd()
    {
        const QStringView next = PeekTokenView();
        return next.isEmpty() || IsKeyword(next, u"GO");
    }
    // The call ends here: GO, ";", the end of the script (or of the string that holds the
    // call), the END of the block around it, or the first word of the next statement.
    bool AtCallEnd();
    // Returns an empty message on success.
    QString ReadParenthesisedValues(bool collapse, QStringList &values, bool withParentheses);

protected:
    void UnicodeCharFound(const QString &lineSoFar, int line, int column) override;
    void UnterminatedFound(TUnterminated kind, int startLine, int resumeLine) override;

private:
    void logMessage(const QString &kind, const QString &text, bool isError, int line = -1);
    void parseStatementGuarded();
    void recoverFromFailure(const QString &reason);
    void finishStatement(int textLine);
    void removeOperation(TScriptOperation *operation);
    void afterLastStatement();
    void skipStrayCommentPieces();
    void skipSqlcmdLine();
    // alter_table.cpp: CHECK | NOCHECK CONSTRAINT after its keyword.
    void readCheckSwitch(const TQFSQLObjectName &table, bool nocheck);
    // A string literal or delimited name whole, or one token.
    void skipLiteralOrName();
    // One token of a statement passed over, the token peeked: a string literal or delimited
    // name is read whole, parentheses are counted in depth (never below 0).
    void passToken(QStringView token, int &depth);
    // system_procedures.cpp
    bool continuesWithPlus();
    // parameter_lists.cpp: one argument's value, as it stands and as written.
    void readArgumentValue(QString &value, QString &written);
    // ReadParameterList; a name given twice is logged and the call kept as an unknown
    // statement (false).
    bool readCallArguments(TQFSQLParams &params);
    // A message about the arguments of a call read by readCallArguments: it goes to the line
    // of the last argument, not to the line of whatever follows the call.
    void logCallMessage(const TQFSQLParams &params, const QString &text, bool isError);
    void parseSet();
    // create_dispatch.cpp
    void parseCreateObject(TScriptObjectType kind, const TQFSQLObjectName &name, TScriptOperation &operation,
                           bool insideBegin, bool unique, bool clustered, bool primaryXml, bool authorizationFirst);
    // exec_dispatch.cpp
    bool dispatchProcedure(const QString &procedure);
    void readProcedureArguments();
    void dropExtendedProperty(bool guarded);
    bool readExtendedPropertyCall(TQFSQLExtendedProperty &property, QStringView procedure);
    // unbind_procedures.cpp: sp_droptype after its name; operation, when given, receives the
    // drop recorded.
    void dropType(TScriptOperation **operation);
    // The server refuses to drop a type or an XML schema collection that a column of a
    // standing table uses, and a schema that holds objects: true, with statement and the
    // reason said, when it would. A type that may go takes its rule and default bindings along.
    bool dropRefusedInUse(TScriptObjectType kind, const TQFSQLObjectName &name, const QString &statement, int line = -1);
    void dropTypeBindings(const TQFSQLObjectName &name);
    void dropColumnBindings(const TQFSQLObjectName &table);
    // drop_statements.cpp
    void parseDropObject(TScriptOperation **operation);
    void parseWrappedExecDrop(TScriptOperation **operation);
    void parseWrappedAlterDrop();
    void parseWrappedDisableTrigger();
    void dropIndex(const TQFSQLObjectName &table, const QString &index);
    TScriptOperation *addDropOperation(TScriptObjectType kind, const TQFSQLObjectName &name);

    TDBStructure *m_structure = nullptr;
    int m_nesting = 0;
    TDBSQLParserOptions m_options;
    std::vector<TQFParseMessage> m_messages;
    TSQLSetOptions m_setOptions;
    bool m_disabledConstraints = false;
    bool m_skipSystemObjects = false;
    int m_lastUnicodeLine = -1;
    int m_unicodeNoticeCount = 0;
    // BEGIN ... END blocks whose statements are being read: their END ends a statement.
    int m_blockDepth = 0;
    QStringList m_excludedNames;
    QString m_encodingNotice;
    std::vector<std::unique_ptr<TQFDeferredScriptObjectInfo>> m_deferred;
    // The indexes and keys of a script share their equal option lists.
    TQFSQLWithOptionListPool m_withOptionLists;
    // Its checks share their equal conditions, its keys and indexes their equal column lists.
    TSharedTextPool m_checkTexts;
    TQFSQLKeyColumnListPool m_keyColumnLists;
    TIdentifierCache m_identifiers;
    TSQLTextStore m_texts;
};

} // namespace kestrum
