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

// The call ends here: GO, the end of the script (or of the string that holds the call), or
// the END of the BEGIN block around it.
bool atCallEnd(TDBSQLParser &parser)
{
    const QStringView next = parser.PeekTokenView();
    // A call in a batch of several statements ends where the next statement begins («EXEC
    // sp_addextendedproperty ... DECLARE @x int»): no argument is a keyword.
    return next.isEmpty() || next == u";" || IsKeyword(next, u"GO") || IsKeyword(next, u"END")
           || parser.NextTokenStartsStatement();
}

bool atStringLiteral(TDBSQLParser &parser)
{
    const QStringView next = parser.PeekTokenView();
    if (next == u"'")
        return true;
    return IsKeyword(next, u"N") && parser.NextTokensAre({u"N", u"'"});
}

// What a constant as written stands for: a string literal ('x' or N'x') without its N and
// quotes; anything else as written.
QString innerText(const QString &constant)
{
    if (constant.size() > 2 && (constant.front() == u'N' || constant.front() == u'n') && isQuoted(constant.mid(1)))
        return constant.mid(2, constant.size() - 3);
    if (isQuoted(constant))
        return constant.mid(1, constant.size() - 2);
    return constant;
}

// «a.b.c» split at the dots that are not inside brackets.
QStringList splitName(const QString &text)
{
    QStringList parts;
    QString part;
    bool inBrackets = false;
    for (QChar c : text) {
        if (c == u'[')
            inBrackets = true;
        else if (c == u']')
            inBrackets = false;
        if (c == u'.' && !inBrackets) {
            parts.append(part.trimmed());
            part.clear();
        } else {
            part += c;
        }
    }
    parts.append(part.trimmed());
    return parts;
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

QString repeatedParameterMessage(const QString &name)
{
    return QStringLiteral("A value is already associated with the name \"%1\"").arg(name);
}

} // namespace

// ---- sp_addtype ----------------------------------------------------------------------------

void TDBSQLParser::ParseAddType()
{
    // One argument, «@typename = » allowed before it; false when the call has ended.
    const auto readArgument = [this](QString &value) {
        if (atCallEnd(*this))
            return false;
        if (PeekTokenView().startsWith(u'@')) {
            GetTokenView();
            SkipKeyword(u"=");
        }
        bool isUnicode = false;
        ReadStringConstant(isUnicode, true, value);
        if (value.size() > 2 && isQuoted(value))
            value = value.mid(1, value.size() - 2);
        return true;
    };

    QString typeName;
    if (!readArgument(typeName) || typeName.isEmpty() || typeName == u"''") {
        LogParseError(QStringLiteral("EXEC SP_ADDTYPE \"'<NAME>'\" EXPECTED, \"%1\" FOUND INSTEAD").arg(PeekTokenView().toString()));
        SkipAsUnknownObject();
        return;
    }
    auto type = std::make_unique<TQFSQLUDDT>(TQFSQLObjectName(StripBrackets(typeName)));
    type->Kind = TUDDTKind::ukAddType;

    const QString comma = PeekTokenView().toString();
    if (comma != u",") {
        if (!atCallEnd(*this))
            GetTokenView();
        LogParseError(QStringLiteral("EXEC SP_ADDTYPE '<NAME>' \",\" EXPECTED, \"%1\" FOUND INSTEAD").arg(comma));
    } else {
        GetTokenView();
        readArgument(type->BaseTypeText);
        // The nullability may be left out: the server's default applies then.
        const QString next = PeekTokenView().toString();
        if (next == u",") {
            GetTokenView();
            readArgument(type->NullText);
        } else if (!atCallEnd(*this)) {
            GetTokenView();
            LogParseError(QStringLiteral("EXEC SP_ADDTYPE '<NAME>', '<TYPE>' \",\" EXPECTED, \"%1\" FOUND INSTEAD").arg(next));
        }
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
    QString arguments[3];
    bool given[3] = {false, false, false};
    int count = 0;
    while (!atCallEnd(*this)) {
        QString constant;
        ReadLiteral(true, true, constant);
        ++count;
        int position = count;
        if (SkipKeyword(u"=")) {
            const QString parameter = constant;
            if (atCallEnd(*this))
                constant.clear();
            else
                ReadLiteral(true, true, constant);
            if (IsKeyword(parameter, u"@defname")) {
                position = 1;
            } else if (IsKeyword(parameter, u"@objname")) {
                position = 2;
            } else if (IsKeyword(parameter, u"@futureonly")) {
                position = 3;
            } else {
                LogParseError(QStringLiteral("EXEC SP_BINDEFAULT ... \"@defname\"/\"@objname\"/\"@futureonly\" EXPECTED, \"%1\" FOUND INSTEAD")
                                  .arg(parameter));
                position = 0;
            }
            if (position > 0 && given[position - 1]) {
                LogParseError(repeatedParameterMessage(parameter));
                SkipAsUnknownObject();
                return;
            }
        }
        if (position > 3) {
            LogParseError(QStringLiteral("MORE THAN 3 PARAMETERS ENCOUNTERED FOR SP_BINDEFAULT"));
            break;
        }
        if (position > 0) {
            arguments[position - 1] = innerText(constant);
            given[position - 1] = true;
        }
        const QString next = PeekTokenView().toString();
        if (next == u",") {
            GetTokenView();
            continue;
        }
        if (!atCallEnd(*this))
            LogParseError(QStringLiteral("EXEC SP_BINDEFAULT ... \",\" or \"GO\" EXPECTED, \"%1\" FOUND INSTEAD").arg(next));
        break;
    }
    if (!given[0] || !given[1] || arguments[0].isEmpty() || arguments[1].isEmpty()) {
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

    const QStringList parts = splitName(objectName);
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

bool TDBSQLParser::ReadOptionalParamName(QStringView parameter, const QString &message, bool &present)
{
    present = false;
    if (!NextTokenIs(parameter))
        return true;
    GetTokenView();
    const QString equals = PeekTokenView().toString();
    if (equals != u"=") {
        LogParseError(message.arg(equals));
        SkipToGo();
        return false;
    }
    GetTokenView();
    present = true;
    return true;
}

void TDBSQLParser::ParseBindRule()
{
    bool present = false;
    if (!ReadOptionalParamName(u"@rulename", QStringLiteral("EXEC dbo.sp_bindrule @rulename \"=\" EXPECTED, \"%1\" FOUND INSTEAD."),
                               present))
        return;
    // A call that names no rule, or no object, cannot be followed: it is kept as it stands.
    const auto missing = [this](const QString &what) {
        LogParseError(QStringLiteral("Unable to extract object name from %1").arg(what));
        SkipAsUnknownObject();
    };
    if (atCallEnd(*this)) {
        missing(PeekTokenView().toString());
        return;
    }
    bool isUnicode = false;
    QString ruleConstant;
    ReadStringConstant(isUnicode, true, ruleConstant);
    TQFSQLObjectName ruleName;
    if (!BindingNameFromConstant(ruleConstant, ruleName)) {
        missing(ruleConstant);
        return;
    }
    const bool ruleFound = Structure()->RuleByBareName(ruleName.Name) != nullptr;

    if (PeekTokenView() != u",") {
        LogParseError(QStringLiteral("SP_BINDRULE <RULE NAME> \",\" EXPECTED"));
    } else {
        GetTokenView();
        if (!ReadOptionalParamName(u"@objname",
                                   QStringLiteral("EXEC dbo.sp_bindrule @rulename = ..., @objname \"=\" EXPECTED, \"%1\" FOUND INSTEAD."),
                                   present))
            return;
        if (atCallEnd(*this)) {
            missing(PeekTokenView().toString());
            return;
        }
        QString objectConstant;
        ReadStringConstant(isUnicode, true, objectConstant);
        std::unique_ptr<TQFSQLRuleBinding> binding;
        if (objectConstant.contains(u'.')) {
            const QString inner = isQuoted(objectConstant) ? objectConstant.mid(1, objectConstant.size() - 2) : objectConstant;
            const QStringList parts = splitName(inner);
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
            binding = std::make_unique<TQFSQLRuleBinding>(
                TQFSQLRuleBinding::ForColumn(TQFSQLObjectName(owner, table), column));
        } else {
            TQFSQLObjectName typeName;
            if (!BindingNameFromConstant(objectConstant, typeName)) {
                missing(objectConstant);
                return;
            }
            if (Structure()->UDDTByBareName(typeName.Name))
                binding = std::make_unique<TQFSQLRuleBinding>(TQFSQLRuleBinding::ForType(typeName));
            else
                LogParseError(QStringLiteral("UDT referenced in rule before it has been created"));
        }
        if (binding) {
            if (ruleFound)
                BindRule(std::move(binding), ruleConstant, false);
            else
                AddDeferred(std::make_unique<TQFDeferredRuleScriptObjectInfo>(std::move(binding), ruleConstant));
        }
        if (SkipKeyword(u",")) {
            if (!ReadOptionalParamName(
                    u"@futureonly",
                    QStringLiteral("EXEC dbo.sp_bindrule @rulename = ..., @objname = ..., @futureonly \"=\" EXPECTED, \"%1\" FOUND INSTEAD."),
                    present))
                return;
            if (!atCallEnd(*this)) {
                QString ignored;
                ReadLiteral(true, true, ignored);
            }
        }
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
    static const QStringView kParameterNames[] = {u"@name",       u"@value",      u"@level0type", u"@level0name",
                                                  u"@level1type", u"@level1name", u"@level2type", u"@level2name"};
    const QString upper = procedure.toString().toUpper();
    QString *fields[] = {&property.PropertyName, &property.PropertyValue, &property.Level0Type, &property.Level0Name,
                         &property.Level1Type,   &property.Level1Name,    &property.Level2Type, &property.Level2Name};
    bool given[8] = {};

    // One argument as written: quotes and the N of a Unicode literal kept, so that a
    // description keeps its characters when it is written into a change script; a bare NULL
    // is no value at all.
    const auto readConstant = [this](QString &text) {
        // A name given as an identifier («[Person]») is the same argument as N'Person'.
        if (PeekTokenView() == u"[" || PeekTokenView() == u"\"") {
            text = QStringLiteral("N'") + ReadIdentifier().replace(u'\'', QStringLiteral("''")) + u'\'';
            return;
        }
        bool isUnicode = false;
        ReadStringConstant(isUnicode, false, text);
        if (isUnicode)
            text.prepend(u'N');
        else if (IsKeyword(text, u"NULL"))
            text.clear();
    };

    if (atCallEnd(*this)) {
        LogParseError(QStringLiteral("%1 DEFINITION APPEARS TO BE INVALID, NO PARAMETERS FOUND, \"%2\" FOUND INSTEAD")
                          .arg(upper, PeekTokenView().toString()));
        SkipAsUnknownObject();
        return false;
    }
    int count = 0;
    for (;;) {
        QString text;
        readConstant(text);
        ++count;
        int field = count;
        if (SkipKeyword(u"=")) {
            const QString parameter = text;
            text.clear();
            if (!atCallEnd(*this) && PeekTokenView() != u",")
                readConstant(text);
            field = 0;
            for (int i = 0; i < 8; ++i)
                if (parameter == kParameterNames[i])
                    field = i + 1;
            if (field == 0) {
                LogParseWarning(QStringLiteral("Unexpected %1 param name \"%2\"- ignorned.").arg(procedure.toString(), parameter));
            } else if (given[field - 1]) {
                LogParseError(repeatedParameterMessage(parameter));
                SkipAsUnknownObject();
                return false;
            }
        }
        if (field >= 1 && field <= 8) {
            *fields[field - 1] = text;
            given[field - 1] = true;
        }
        if (!SkipKeyword(u","))
            break;
        if (atCallEnd(*this))
            break;
    }
    if (count > 8)
        LogParseError(QStringLiteral("%1 DEFINITION APPEARS TO BE INVALID, PARAMETERS BEYOND \"Level2Name\" (> 8 params)!").arg(upper));

    // GO (or the END of a BEGIN block) is left to the statement that holds the call.
    if (!atCallEnd(*this))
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
    ReadParameterList(params);
    TQFSQLExtendedProperty property;
    QString *fields[] = {&property.PropertyName, &property.Level0Type, &property.Level0Name, &property.Level1Type,
                         &property.Level1Name,   &property.Level2Type, &property.Level2Name};
    // Positional arguments come first; the named ones follow them.
    const int positional = params.Count() - int(params.Names().size());
    for (int i = 0; i < 7; ++i) {
        if (params.HasName(kParameterNames[i]))
            *fields[i] = params.Value(TQFSQLParamValueIndex::ByName(kParameterNames[i]));
        else if (i < positional)
            *fields[i] = params.Values[i];
        if (IsKeyword(*fields[i], u"NULL"))
            fields[i]->clear();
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
        if (IsKeyword(PeekTokenView(), u"N") && NextTokensAre({u"N", u"'"}))
            GetTokenView();
        else if (PeekTokenView() != u"'")
            return any;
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
        while (!atCallEnd(*this) && PeekTokenView() != u",") {
            if (atStringLiteral(*this)) {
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
    if (atStringLiteral(*this)) {
        ParseEmbeddedStatement();
        // «EXEC ('...' + @name + '...')»: the rest of the argument, to its closing parenthesis.
        int depth = 1;
        for (;;) {
            const QStringView next = PeekTokenView();
            if (next.isEmpty() || IsKeyword(next, u"GO"))
                return;
            if (atStringLiteral(*this)) {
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

void TDBSQLParser::ParseAddRoleMember()
{
    TQFSQLParams params;
    QString role;
    QString member;
    try {
        ReadParameterList(params);
        if (params.HasName(QStringLiteral("@rolename"))) {
            role = params.Value(TQFSQLParamValueIndex::ByName(QStringLiteral("@rolename")));
            member = params.Value(TQFSQLParamValueIndex::ByName(QStringLiteral("@membername")));
        } else {
            if (params.Count() < 2)
                throw EQFSQLParamsError(
                    QStringLiteral("EXEC SP_ADDROLEMEMBER [@rolename=] '<role>', [@membername=] '<member>' EXPECTED, \"%1\" FOUND INSTEAD")
                        .arg(PeekTokenView().toString()));
            role = params.Value(TQFSQLParamValueIndex::ByPosition(0));
            member = params.Value(TQFSQLParamValueIndex::ByPosition(1));
        }
    } catch (const EQFException &e) {
        LogParseError(e.message());
        SkipAsUnknownObject();
        return;
    }
    if (TQFSQLRole *target = Structure()->RoleByName(TQFSQLObjectName(StripBrackets(role))))
        target->Members.append(StripBrackets(member));
    else
        LogParseWarning(QStringLiteral("SP_ADDROLEMEMBER REFERS TO MISSING ROLE: \"%1\"").arg(role));
}

} // namespace kestrum
