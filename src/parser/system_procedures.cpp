// The system procedure calls that define or bind schema objects: sp_addtype, sp_bindefault,
// sp_bindrule, sp_addextendedproperty, sp_executesql and EXEC of a string,
// sp_fulltext_database, sp_droprole and sp_addrolemember; and the bindings that wait for a
// default or rule defined later in the script.
#include "parser/sql_parser.h"
#include "parser/keyword_match.h"

#include "model/database_structure.h"
#include "model/defaults.h"
#include "model/other_objects.h"
#include "model/rules.h"
#include "model/string_literals.h"
#include "model/user_types.h"
#include "parser/deferred_references.h"
#include "parser/parameter_lists.h"

namespace kestrum {
namespace {


bool isQuoted(const QString &text)
{
    return text.size() > 1 && text.front() == u'\'' && text.back() == u'\'';
}


QString quotedName(const QString &name)
{
    return isQuoted(name) ? name : QLatin1Char('\'') + name + QLatin1Char('\'');
}

// The last object of that name: a default or rule dropped and created again later in the
// script stays in the list with its first CREATE, and what binds it afterwards binds the new one.
template <typename T>
T *standing(T *first, const TQFNamedObjectList<T> &list)
{
    if (!first || !first->ObjectName)
        return first;
    T *found = first;
    for (const auto &item : list)
        if (item.get() != first && item->ObjectName && first->ObjectName->Equals(*item->ObjectName))
            found = item.get();
    return found;
}

} // namespace

// ---- sp_addtype ----------------------------------------------------------------------------

void TDBSQLParser::ParseAddType()
{
    TQFSQLParams params;
    if (!readCallArguments(params))
        return;
    const int nameAt = params.IndexOf(QStringLiteral("@typename"), 0);
    if (nameAt < 0 || params.Values[nameAt].isEmpty()) {
        LogParseError(QStringLiteral("EXEC SP_ADDTYPE \"'<NAME>'\" EXPECTED, \"%1\" FOUND INSTEAD").arg(PeekTokenView().toString()));
        SkipAsUnknownObject();
        return;
    }
    auto type = std::make_unique<TQFSQLUDDT>(TQFSQLObjectName(StripBrackets(params.Values[nameAt])));
    type->Kind = TUDDTKind::ukAddType;
    // The nullability may be left out: the server's default applies then.
    const int baseAt = params.IndexOf(QStringLiteral("@phystype"), 1);
    const int nullAt = params.IndexOf(QStringLiteral("@nulltype"), 2);
    if (baseAt >= 0)
        type->BaseTypeText = params.Values[baseAt];
    if (nullAt >= 0)
        type->NullText = params.Values[nullAt];
    for (int i = 3; i < params.Count(); ++i) {
        if (params.IsPositional(i)) {
            logCallMessage(params, QStringLiteral("MORE THAN 3 PARAMETERS ENCOUNTERED FOR SP_ADDTYPE"), true);
            break;
        }
    }
    // Something else where a comma belongs is taken out with the message.
    if (baseAt < 0 || (params.Count() == 2 && !AtCallEnd())) {
        const QString next = PeekTokenView().toString();
        if (!AtCallEnd())
            GetTokenView();
        if (baseAt < 0)
            LogParseError(QStringLiteral("EXEC SP_ADDTYPE '<NAME>' \",\" EXPECTED, \"%1\" FOUND INSTEAD").arg(next));
        else
            LogParseError(QStringLiteral("EXEC SP_ADDTYPE '<NAME>', '<TYPE>' \",\" EXPECTED, \"%1\" FOUND INSTEAD").arg(next));
    }
    // What follows the call is left to the statement loop: a batch may hold several calls
    // («execute sp_addtype id, 'varchar(11)', 'NOT NULL'» on consecutive lines).

    auto operation = std::make_unique<TScriptOperation>();
    operation->Name().Assign(*type->ObjectName);
    operation->OperationKind = TScriptOperationKind::Create;
    operation->ObjectType = TScriptObjectType::UDT;
    operation->Object = Structure()->AddUDDT(std::move(type));
    Structure()->AddOperation(std::move(operation));
}

// ---- sp_bindefault -----------------------------------------------------------------------------

void TDBSQLParser::ParseBindDefault()
{
    TQFSQLParams params;
    if (!readCallArguments(params))
        return;
    for (const QString &unknown : params.UnknownNames({u"@defname", u"@objname", u"@futureonly"}))
        logCallMessage(params,
                       QStringLiteral("EXEC SP_BINDEFAULT ... \"@defname\"/\"@objname\"/\"@futureonly\" EXPECTED, \"%1\" FOUND INSTEAD")
                           .arg(unknown),
                       true);
    for (int i = 3; i < params.Count(); ++i) {
        if (params.IsPositional(i)) {
            logCallMessage(params, QStringLiteral("MORE THAN 3 PARAMETERS ENCOUNTERED FOR SP_BINDEFAULT"), true);
            break;
        }
    }
    if (!AtCallEnd())
        LogParseError(QStringLiteral("EXEC SP_BINDEFAULT ... \",\" or \"GO\" EXPECTED, \"%1\" FOUND INSTEAD").arg(PeekTokenView().toString()));
    QString arguments[3];
    const QString names[3] = {QStringLiteral("@defname"), QStringLiteral("@objname"), QStringLiteral("@futureonly")};
    for (int i = 0; i < 3; ++i)
        if (const int at = params.IndexOf(names[i], i); at >= 0)
            arguments[i] = params.Values[at];
    if (arguments[0].isEmpty() || arguments[1].isEmpty()) {
        LogParseError(QStringLiteral("EXEC SP_BINDEFAULT '<default>', '<object>' EXPECTED, \"%1\" FOUND INSTEAD")
                          .arg(PeekTokenView().toString()));
        SkipAsUnknownObject();
        return;
    }

    const QString &defaultName = arguments[0];
    const QString &objectName = arguments[1];
    TQFSQLObjectName name;
    if (!BindingNameFromConstant(quotedName(defaultName), name)) {
        LogParseError(QStringLiteral("EXEC SP_BINDEFAULT ... \"%1\" NOT A VALID OBJECT NAME - Can't associate column / udt to default")
                          .arg(defaultName));
        return;
    }
    const bool found = Structure()->DefaultByName(name) != nullptr;

    const QStringList parts = NameParts(objectName);
    if (parts.size() == 1) {
        auto reference = std::make_unique<TQFSQLUDDTRef>();
        reference->TypeName = StripBrackets(parts[0]);
        reference->FutureOnly = IsKeyword(arguments[2], u"futureonly");
        if (found)
            BindDefaultToType(std::move(reference), defaultName, false);
        else
            AddDeferred(std::make_unique<TQFDeferredUDTScriptObjectInfo>(std::move(reference), defaultName));
        return;
    }
    if (parts.size() > 3) {
        LogParseError(QStringLiteral("EXEC SP_BINDEFAULT REFERENCES INVALID [<owner>.]<table>.<column>/<udt> REF (%1)").arg(defaultName));
        return;
    }
    auto reference = std::make_unique<TQFSQLTableColumnRef>();
    if (parts.size() == 3)
        reference->Owner = StripBrackets(parts[0]);
    reference->TableName = StripBrackets(parts[parts.size() - 2]);
    reference->ColumnName = StripBrackets(parts[parts.size() - 1]);
    if (reference->ColumnName.isEmpty() || reference->TableName.isEmpty()) {
        LogParseError(QStringLiteral("ERROR PROCESSING EXEC SP_BINDEFAULT (%1)").arg(objectName));
        return;
    }
    if (found)
        BindDefaultToColumn(std::move(reference), defaultName, false);
    else
        AddDeferred(std::make_unique<TQFDeferredTableColScriptObjectInfo>(std::move(reference), defaultName));
}

bool TDBSQLParser::BindDefaultToColumn(std::unique_ptr<TQFSQLTableColumnRef> reference, const QString &defaultName,
                                       bool report)
{
    TQFSQLObjectName name;
    if (!BindingNameFromConstant(quotedName(defaultName), name)) {
        LogParseError(QStringLiteral("EXEC SP_BINDEFAULT ... \"%1\" NOT A VALID OBJECT NAME - Can't associate column to default")
                          .arg(defaultName));
        return false;
    }
    if (TQFSQLDefault *value = standing(Structure()->DefaultByName(name), Structure()->Defaults)) {
        value->ColumnBindings.Add(std::move(reference));
        return true;
    }
    if (report)
        LogParseError(QStringLiteral("EXEC SP_BINDEFAULT SHOULD OCCUR AFTER DEFAULT DEFINITION (%1)").arg(reference->ColumnName));
    return false;
}

bool TDBSQLParser::BindDefaultToType(std::unique_ptr<TQFSQLUDDTRef> reference, const QString &defaultName, bool report)
{
    TQFSQLObjectName name;
    if (!BindingNameFromConstant(quotedName(defaultName), name)) {
        LogParseError(QStringLiteral("EXEC SP_BINDEFAULT ... \"%1\" NOT A VALID OBJECT NAME - Can't associate udt to default")
                          .arg(defaultName));
        return false;
    }
    if (TQFSQLDefault *value = standing(Structure()->DefaultByName(name), Structure()->Defaults)) {
        value->TypeBindings.Add(std::move(reference));
        return true;
    }
    if (report)
        LogParseError(QStringLiteral("EXEC SP_BINDEFAULT FOR UDT SHOULD OCCUR AFTER DEFAULT DEFINITION (%1)").arg(reference->TypeName));
    return false;
}

// ---- sp_bindrule -------------------------------------------------------------------------------

void TDBSQLParser::ParseBindRule()
{
    TQFSQLParams params;
    if (!readCallArguments(params))
        return;
    // A call that names no rule, or no object, cannot be followed: it is kept as it stands.
    const auto missing = [this](const QString &what) {
        LogParseError(QStringLiteral("Unable to extract object name from %1").arg(what));
        SkipAsUnknownObject();
    };
    const auto unreadable = [&](const QString &constant) {
        logCallMessage(params, QStringLiteral("Unable to extract object name from %1").arg(constant), true);
        SkipAsUnknownObject();
    };
    const int ruleAt = params.IndexOf(QStringLiteral("@rulename"), 0);
    if (ruleAt < 0) {
        missing(PeekTokenView().toString());
        return;
    }
    const QString ruleConstant = params.QuotedValue(ruleAt);
    TQFSQLObjectName ruleName;
    if (!BindingNameFromConstant(ruleConstant, ruleName)) {
        unreadable(ruleConstant);
        return;
    }
    const bool ruleFound = Structure()->RuleByBareName(ruleName.Name) != nullptr;

    const int objectAt = params.IndexOf(QStringLiteral("@objname"), 1);
    if (objectAt < 0) {
        LogParseError(QStringLiteral("SP_BINDRULE <RULE NAME> \",\" EXPECTED"));
        return;
    }
    const QString objectConstant = params.QuotedValue(objectAt);
    std::unique_ptr<TQFSQLRuleBinding> binding;
    if (objectConstant.contains(u'.')) {
        const QStringList parts = NameParts(params.Values[objectAt]);
        QString owner;
        QString table;
        QString column;
        if (parts.size() == 1) {
            column = StripBrackets(parts[0]);
        } else if (parts.size() == 2) {
            table = StripBrackets(parts[0]);
            column = StripBrackets(parts[1]);
        } else {
            owner = StripBrackets(parts[0]);
            table = StripBrackets(parts[1]);
            column = StripBrackets(parts[2]);
        }
        binding = std::make_unique<TQFSQLRuleBinding>(TQFSQLRuleBinding::ForColumn(TQFSQLObjectName(owner, table), column));
    } else {
        TQFSQLObjectName typeName;
        if (!BindingNameFromConstant(objectConstant, typeName)) {
            unreadable(objectConstant);
            return;
        }
        if (Structure()->UDDTByBareName(typeName.Name))
            binding = std::make_unique<TQFSQLRuleBinding>(TQFSQLRuleBinding::ForType(typeName));
        else
            logCallMessage(params, QStringLiteral("UDT referenced in rule before it has been created"), true);
    }
    if (binding) {
        if (ruleFound)
            BindRule(std::move(binding), ruleConstant, false);
        else
            AddDeferred(std::make_unique<TQFDeferredRuleScriptObjectInfo>(std::move(binding), ruleConstant));
    }
    // What follows the call is left to the statement loop (a batch may hold several calls).
}

bool TDBSQLParser::BindRule(std::unique_ptr<TQFSQLRuleBinding> binding, const QString &ruleName, bool report)
{
    TQFSQLObjectName name;
    if (!BindingNameFromConstant(quotedName(ruleName), name)) {
        LogParseError(QStringLiteral("sp_bindrule ... \"%1\" not a valid object name - Can't associate udt / column to rule").arg(ruleName));
        return false;
    }
    if (TQFSQLRule *rule = standing(Structure()->RuleByBareName(name.Name), Structure()->Rules)) {
        rule->Bindings.Add(std::move(binding));
        return true;
    }
    if (report)
        LogParseError(QStringLiteral("sp_bindrule binds to rule that doesn't exist yet: %1").arg(ruleName));
    return false;
}

// ---- Deferred bindings ---------------------------------------------------------------------------

void TQFDeferredUDTScriptObjectInfo::Resolve(TDBSQLParser &parser)
{
    if (Reference)
        parser.BindDefaultToType(std::move(Reference), ObjectName, true);
}

void TQFDeferredTableColScriptObjectInfo::Resolve(TDBSQLParser &parser)
{
    if (Reference)
        parser.BindDefaultToColumn(std::move(Reference), ObjectName, true);
}

void TQFDeferredRuleScriptObjectInfo::Resolve(TDBSQLParser &parser)
{
    if (Binding)
        parser.BindRule(std::move(Binding), ObjectName, true);
}

// ---- sp_addextendedproperty ----------------------------------------------------------------------

void TDBSQLParser::ParseAddExtendedProperty()
{
    auto property = std::make_unique<TQFSQLExtendedProperty>();
    if (!readExtendedPropertyCall(*property, u"sp_addextendedproperty"))
        return;
    const QString key = property->KeyText();
    if (!Structure()->AddPendingProperty(std::move(property)) && !Options().IgnoreDupExtPropsInScript)
        LogParseWarning(QStringLiteral("Same SP_ADDEXTENDEDPROPERTY operation performed multiple times: \"%1\"").arg(key));
}

// The arguments of sp_addextendedproperty or sp_updateextendedproperty (the same eight, in the
// same order); false when the call could not be followed and was skipped.
bool TDBSQLParser::readExtendedPropertyCall(TQFSQLExtendedProperty &property, QStringView procedure)
{
    static const QString kParameterNames[] = {
        QStringLiteral("@name"),       QStringLiteral("@value"),      QStringLiteral("@level0type"),
        QStringLiteral("@level0name"), QStringLiteral("@level1type"), QStringLiteral("@level1name"),
        QStringLiteral("@level2type"), QStringLiteral("@level2name")};
    const QString upper = procedure.toString().toUpper();
    QString *fields[] = {&property.PropertyName, &property.PropertyValue, &property.Level0Type, &property.Level0Name,
                         &property.Level1Type,   &property.Level1Name,    &property.Level2Type, &property.Level2Name};

    if (AtCallEnd()) {
        LogParseError(QStringLiteral("%1 DEFINITION APPEARS TO BE INVALID, NO PARAMETERS FOUND, \"%2\" FOUND INSTEAD")
                          .arg(upper, PeekTokenView().toString()));
        SkipAsUnknownObject();
        return false;
    }
    TQFSQLParams params;
    if (!readCallArguments(params))
        return false;
    for (const QString &unknown : params.UnknownNames({u"@name", u"@value", u"@level0type", u"@level0name", u"@level1type",
                                                       u"@level1name", u"@level2type", u"@level2name"}))
        logCallMessage(params, QStringLiteral("Unexpected %1 param name \"%2\"- ignorned.").arg(procedure.toString(), unknown),
                       false);
    // Each argument as written: quotes and the N of a Unicode literal kept, so that a
    // description keeps its characters when it is written into a change script; a bare NULL
    // is no value at all.
    for (int i = 0; i < 8; ++i) {
        const int at = params.IndexOf(kParameterNames[i], i);
        if (at >= 0 && !IsKeyword(params.WrittenValues[at], u"NULL"))
            *fields[i] = params.WrittenValues[at];
    }
    if (params.Count() > 8)
        LogParseError(QStringLiteral("%1 DEFINITION APPEARS TO BE INVALID, PARAMETERS BEYOND \"Level2Name\" (> 8 params)!").arg(upper));

    // GO (or the END of a BEGIN block) is left to the statement that holds the call.
    if (!AtCallEnd())
        LogParseWarning(QStringLiteral("\"GO\" EXPECTED AFTER %1 DEFINITION, BUT \"%2\" FOUND INSTEAD.")
                            .arg(upper, PeekTokenView().toString()));
    return true;
}

// ---- sp_updateextendedproperty -------------------------------------------------------------------

// The property declared before on those levels takes the new value.
void TDBSQLParser::ParseUpdateExtendedProperty()
{
    TQFSQLExtendedProperty property;
    if (!readExtendedPropertyCall(property, u"sp_updateextendedproperty"))
        return;
    if (property.PropertyName.isEmpty()) {
        LogParseWarning(QStringLiteral("SP_UPDATEEXTENDEDPROPERTY: \"@name\" EXPECTED, THE UPDATE IS IGNORED"));
        return;
    }
    if (!m_structure)
        return;
    if (TQFSQLExtendedProperty *declared = m_structure->FindPendingProperty(property))
        declared->PropertyValue = property.PropertyValue;
    else
        LogParseWarning(QStringLiteral("SP_UPDATEEXTENDEDPROPERTY: NO EXTENDED PROPERTY \"%1\" DECLARED BEFORE (%2)")
                            .arg(UnquoteLiteral(property.PropertyName), property.KeyText()));
}


// ---- sp_dropextendedproperty ---------------------------------------------------------------------

// The property declared before on those levels is gone: a later sp_addextendedproperty of the
// same name declares it anew (a change script drops a changed description and adds it again).
void TDBSQLParser::ParseDropExtendedProperty()
{
    dropExtendedProperty(false);
}

// Guarded: the call runs only when the property exists, so finding none is no fault.
void TDBSQLParser::dropExtendedProperty(bool guarded)
{
    static const QString kParameterNames[] = {
        QStringLiteral("@name"),       QStringLiteral("@level0type"), QStringLiteral("@level0name"),
        QStringLiteral("@level1type"), QStringLiteral("@level1name"), QStringLiteral("@level2type"),
        QStringLiteral("@level2name")};
    TQFSQLParams params;
    if (!readCallArguments(params))
        return;
    TQFSQLExtendedProperty property;
    QString *fields[] = {&property.PropertyName, &property.Level0Type, &property.Level0Name, &property.Level1Type,
                         &property.Level1Name,   &property.Level2Type, &property.Level2Name};
    for (int i = 0; i < 7; ++i) {
        const int at = params.IndexOf(kParameterNames[i], i);
        if (at >= 0 && !IsKeyword(params.Values[at], u"NULL"))
            *fields[i] = params.Values[at];
    }
    if (property.PropertyName.isEmpty()) {
        LogParseWarning(QStringLiteral("SP_DROPEXTENDEDPROPERTY: \"@name\" EXPECTED, THE DROP IS IGNORED"));
        return;
    }
    if (m_structure && !m_structure->DropPendingProperty(property) && !guarded)
        LogParseWarning(QStringLiteral("SP_DROPEXTENDEDPROPERTY: NO EXTENDED PROPERTY \"%1\" DECLARED BEFORE (%2)")
                            .arg(UnquoteLiteral(property.PropertyName), property.KeyText()));
}

// ---- sp_executesql and EXEC ( ... ) ----------------------------------------------------------------

// At the opening quote of a string literal: a "+" follows its closing quote.
bool TDBSQLParser::continuesWithPlus()
{
    MarkIndex();
    GetTokenView();
    EnterEmbeddedString();
    while (!GetTokenView().isEmpty()) {
    }
    LeaveEmbeddedString();
    GetTokenView();
    const bool plus = PeekTokenView() == u"+";
    RecallIndex();
    return plus;
}

bool TDBSQLParser::ParseEmbeddedStatement()
{
    bool any = false;
    for (;;) {
        if (!AtStringLiteral())
            return any;
        if (!IsChar(PeekTokenView(), u'\''))
            GetTokenView(); // the N of N'...'
        // A statement split over several literals («'CREATE SCHEMA ' + @name») cannot be read
        // from the first alone.
        const bool whole = !any && !continuesWithPlus();
        GetTokenView(); // the opening quote
        EnterEmbeddedString();
        try {
            if (whole && SkipKeyword(u"CREATE"))
                ParseCreate(false);
            // Whatever the string holds beyond the statement read, up to its closing quote.
            while (!GetTokenView().isEmpty()) {
            }
        } catch (...) {
            LeaveEmbeddedString();
            throw;
        }
        LeaveEmbeddedString();
        GetTokenView(); // the closing quote
        any = true;
        if (!SkipKeyword(u"+"))
            return true;
    }
}

void TDBSQLParser::ParseExecuteSql()
{
    if (SkipKeyword(u"@statement"))
        SkipKeyword(u"=");
    if (!ParseEmbeddedStatement())
        return; // any other form is left to the statement loop
    // The parameter declarations and values that may follow the statement.
    while (SkipKeyword(u",")) {
        while (!AtCallEnd() && PeekTokenView() != u",") {
            if (AtStringLiteral()) {
                QString ignored;
                ReadLiteral(false, true, ignored);
            } else {
                GetTokenView();
            }
        }
    }
}

void TDBSQLParser::ParseExecString()
{
    if (PeekTokenView().startsWith(u'@')) {
        // EXEC (@sql): SQL made while the script runs; what it defines cannot be read here.
        LogParseWarning(QStringLiteral("EXEC (%1): SQL BUILT AT RUN TIME IS NOT READ").arg(PeekTokenView().toString()));
        SkipStatementAsUnknown(u"EXEC");
        return;
    }
    if (AtStringLiteral()) {
        ParseEmbeddedStatement();
        // «EXEC ('...' + @name + '...')»: the rest of the argument, to its closing parenthesis.
        int depth = 1;
        for (;;) {
            const QStringView next = PeekTokenView();
            if (next.isEmpty() || IsKeyword(next, u"GO"))
                return;
            if (AtStringLiteral()) {
                QString ignored;
                ReadLiteral(false, true, ignored);
                continue;
            }
            const QString token = GetTokenView().toString();
            if (token == u"(")
                ++depth;
            else if (token == u")" && --depth == 0)
                return;
        }
    }
    const QString next = PeekTokenView().toString();
    if (!IsKeyword(next, u"DECRYPT")) {
        LogParseError(QStringLiteral("EXEC(\"DECRYPT\" EXPECTED BUT \"%1\" FOUND INSTEAD").arg(next));
        SkipToGo();
        return;
    }
    int depth = 1;
    while (depth > 0) {
        const QStringView token = PeekTokenView();
        if (token.isEmpty() || IsKeyword(token, u"GO"))
            break;
        if (token == u"(")
            ++depth;
        else if (token == u")")
            --depth;
        GetTokenView();
    }
    SkipToGo();
}

// ---- sp_fulltext_database, sp_droprole, sp_addrolemember ------------------------------------------

void TDBSQLParser::ParseFullTextDatabase()
{
    TQFSQLParams params;
    QString action;
    try {
        ReadParameterList(params);
        if (params.Count() == 0)
            throw EQFSQLParamsError(QStringLiteral("EXEC SP_FULLTEXT_DATABASE [@action=] 'enable'/'disable' EXPECTED, \"%1\" FOUND INSTEAD")
                                        .arg(PeekTokenView().toString()));
        action = params.NamedOrPositional(QStringLiteral("@action"), 0);
    } catch (const EQFException &e) {
        LogParseError(e.message());
        SkipAsUnknownObject();
        return;
    }
    if (action == u"enable") {
        Structure()->FullTextState = TFullTextState::Enabled;
    } else if (action == u"disable") {
        Structure()->FullTextState = TFullTextState::Disabled;
    } else {
        Structure()->FullTextState = TFullTextState::Unknown;
        LogParseWarning(QStringLiteral("EXEC SP_FULLTEXT_DATABASE [@action=] 'enable'/'disable' EXPECTED, \"%1\" FOUND INSTEAD").arg(action));
    }
}

void TDBSQLParser::ParseDropRole()
{
    TQFSQLParams params;
    QString role;
    try {
        ReadParameterList(params);
        if (params.Count() == 0)
            throw EQFSQLParamsError(QStringLiteral("EXEC SP_DROPROLE [@rolename=] '<role>' EXPECTED, \"%1\" FOUND INSTEAD")
                                        .arg(PeekTokenView().toString()));
        role = params.NamedOrPositional(QStringLiteral("@rolename"), 0);
    } catch (const EQFException &e) {
        LogParseError(e.message());
        SkipAsUnknownObject();
        return;
    }
    auto operation = std::make_unique<TScriptOperation>();
    operation->OperationKind = TScriptOperationKind::Drop;
    operation->ObjectType = TScriptObjectType::Role;
    operation->Name().Name = StripBrackets(role);
    Structure()->AddOperation(std::move(operation));
}

// The role and member of sp_addrolemember / sp_droprolemember, named or by position. False
// (reported, the call kept as unknown) when the call has not both.
bool TDBSQLParser::readRoleMemberArguments(const QString &procedure, QString &role, QString &member)
{
    TQFSQLParams params;
    try {
        ReadParameterList(params);
        if (params.HasName(QStringLiteral("@rolename"))) {
            role = params.Value(TQFSQLParamValueIndex::ByName(QStringLiteral("@rolename")));
            member = params.Value(TQFSQLParamValueIndex::ByName(QStringLiteral("@membername")));
        } else {
            if (params.Count() < 2)
                throw EQFSQLParamsError(
                    QStringLiteral("EXEC %1 [@rolename=] '<role>', [@membername=] '<member>' EXPECTED, \"%2\" FOUND INSTEAD")
                        .arg(procedure, PeekTokenView().toString()));
            role = params.Value(TQFSQLParamValueIndex::ByPosition(0));
            member = params.Value(TQFSQLParamValueIndex::ByPosition(1));
        }
    } catch (const EQFException &e) {
        LogParseError(e.message());
        SkipAsUnknownObject();
        return false;
    }
    return true;
}

void TDBSQLParser::ParseAddRoleMember()
{
    QString role;
    QString member;
    if (!readRoleMemberArguments(QStringLiteral("SP_ADDROLEMEMBER"), role, member))
        return;
    if (TQFSQLRole *target = Structure()->RoleByName(TQFSQLObjectName(StripBrackets(role))))
        target->Members.append(StripBrackets(member));
    else
        LogParseWarning(QStringLiteral("SP_ADDROLEMEMBER REFERS TO MISSING ROLE: \"%1\"").arg(role));
}

// The member leaves the role (a change script empties a role before it drops it).
void TDBSQLParser::ParseDropRoleMember()
{
    QString role;
    QString member;
    if (!readRoleMemberArguments(QStringLiteral("SP_DROPROLEMEMBER"), role, member))
        return;
    TQFSQLRole *target = Structure()->Roles.LastByName(TQFSQLObjectName(StripBrackets(role)));
    const qsizetype removed =
        target ? target->Members.removeIf([&](const QString &m) { return SameText(m, StripBrackets(member)); }) : 0;
    if (!target)
        LogParseWarning(QStringLiteral("SP_DROPROLEMEMBER REFERS TO MISSING ROLE: \"%1\"").arg(role));
    else if (removed == 0)
        LogParseWarning(QStringLiteral("SP_DROPROLEMEMBER: \"%1\" IS NO MEMBER OF ROLE \"%2\"").arg(member, role));
}

} // namespace kestrum
