// The pieces the IF wrappers are made of: constants, operands, comparisons, conditions joined
// by AND or OR, and FROM lists with aliases and joins.
#include "parser/wrapper_reader.h"
#include "parser/keyword_match.h"

#include "model/string_literals.h"

namespace kestrum::wrappers {
namespace {

constexpr QStringView kObjectProperties[] = {
    u"IsTrigger",  u"IsProcedure",   u"IsView",        u"IsUserTable",   u"IsRule",     u"IsDefault",      u"IsForeignKey",
    u"IsPrimaryKey", u"IsCheckCnst", u"IsConstraint", u"IsDefaultCnst", u"IsReplProc", u"IsUniqueCnst", u"IsTableFunction",
    u"IsScalarFunction", u"IsInlineFunction", u"IsExecuted",
};

} // namespace


bool oneOf(QStringView token, std::initializer_list<QStringView> words)
{
    for (QStringView word : words)
        if (IsKeyword(token, word))
            return true;
    return false;
}

bool endsTableEntry(QStringView token)
{
    return token.isEmpty() || token == u"," || token == u")" || token == u"(" ||
           oneOf(token, {u"WHERE", u"JOIN", u"INNER", u"LEFT", u"RIGHT", u"FULL", u"CROSS", u"ORDER", u"GROUP", u"GO",
                         u"ON", u"AND", u"OR", u"WITH"});
}

void WrapperReader::fail(const QString &message)
{
    if (!message.isEmpty())
        p.LogParseError(message);
    p.SkipAsUnknownObject();
}

bool WrapperReader::expect(const QString &context, const QStringList &words)
{
    QString message;
    int index = -1;
    if (p.ExpectTokens(context, words, message, index))
        return true;
    p.LogParseError(message);
    return false;
}

bool WrapperReader::readConstant(QString &text)
{
    text.clear();
    if (p.AtBatchEnd())
        return false;
    if (p.AtStringLiteral()) {
        bool isUnicode = false;
        p.ReadStringConstant(isUnicode, true, text);
        if (isUnicode)
            text.prepend(u'N');
        return true;
    }
    const QStringView next = p.PeekTokenView();
    const QChar first = next.front();
    if (next == u"-" || next == u"+" || first.isDigit() || first == u'@' || IsKeyword(next, u"NULL")) {
        p.ReadLiteral(true, true, text);
        return true;
    }
    return false;
}

void WrapperReader::skipGroup(int depth)
{
    while (depth > 0 && !p.AtBatchEnd()) {
        if (p.AtStringLiteral()) {
            QString ignored;
            p.ReadLiteral(false, true, ignored);
            continue;
        }
        const QStringView token = p.GetTokenView();
        if (IsChar(token, u'('))
            ++depth;
        else if (IsChar(token, u')'))
            --depth;
    }
}

bool WrapperReader::readOperand(QString &column, bool positive)
{
    column.clear();
    QString constant;
    if (readConstant(constant)) {
        column = constant;
        return true;
    }
    const QStringView next = p.PeekTokenView();
    if (IsChar(next, u'(')) {
        p.GetTokenView();
        skipGroup();
        return true;
    }
    if (next.isEmpty() || IsKeyword(next, u"GO"))
        return false;
    if (next.size() == 1 && QStringView(u"),=.'<>").contains(next.front()))
        return false;
    column = p.ReadIdentifier();
    while (p.SkipKeyword(u"."))
        column = p.ReadIdentifier();
    if (!IsChar(p.PeekTokenView(), u'('))
        return true;
    p.GetTokenView();
    if (positive && IsKeyword(column, u"OBJECTPROPERTY"))
        return readObjectPropertyArguments();
    if (IsKeyword(column, u"OBJECT_ID"))
        readConstant(objectIdArgument);
    skipGroup();
    return true;
}

bool WrapperReader::readObjectPropertyArguments()
{
    p.ReadIdentifier();
    p.SkipKeyword(u",");
    QString property;
    readConstant(property);
    bool known = false;
    for (QStringView name : kObjectProperties)
        if (IsKeyword(UnquoteLiteral(property), name))
            known = true;
    if (!known) {
        p.LogParseError(QStringLiteral("OBJECTPROPERTY(id, ... 'Is?\?\?\?\?' EXPECTED, BUT \"%1\" FOUND INSTEAD").arg(property));
        reported = true;
        return false;
    }
    skipGroup();
    return true;
}

bool WrapperReader::readXtypeList()
{
    reported = true; // every failure below is logged here
    const QString open = p.PeekTokenView().toString();
    if (open != u"(") {
        p.LogParseError(QStringLiteral("IF EXISTS UDF DEFINITION APPEARS TO BE NON-STANDARD, XTYPE IN \"(\" EXPECTED, BUT \"%1\" ENCOUNTED.")
                            .arg(open));
        return false;
    }
    p.GetTokenView();
    static const QStringView expected[] = {u"FN", u"IF", u"TF"};
    bool valid = true;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            const QString comma = p.PeekTokenView().toString();
            if (comma == u")") {
                p.LogParseError(QStringLiteral("IF EXISTS UDF DEFINITION APPEARS TO BE NON-STANDARD, XTYPE IN ( ... \",\" EXPECTED, BUT \")\" ENCOUNTED - TOO FEW CONSTANTS - 3 EXPECTED."));
                p.GetTokenView();
                return false;
            }
            if (comma != u",") {
                p.LogParseError(QStringLiteral("IF EXISTS UDF DEFINITION APPEARS TO BE NON-STANDARD, XTYPE IN ( ... \",\" EXPECTED, BUT \"%1\" ENCOUNTERED INSTEAD.")
                                    .arg(comma));
                return false;
            }
            p.GetTokenView();
        }
        QString constant;
        readConstant(constant);
        if (!constant.startsWith(u'N') && !constant.startsWith(u'n')) {
            p.LogParseError(QStringLiteral("IF EXISTS UDF DEFINITION APPEARS TO BE NON-STANDARD, XTYPE IN ( ... UNICODE CONSTANT %1 EXPECTED, BUT NON-UNICODE \"%2\" ENCOUNTERED.")
                                .arg(i)
                                .arg(constant));
            valid = false;
        } else if (!IsKeyword(UnquoteLiteral(constant), expected[i])) {
            p.LogParseError(QStringLiteral("IF EXISTS UDF DEFINITION APPEARS TO BE NON-STANDARD, XTYPE IN ( ... CONSTANT %1 INVALID, \"%2\" ENCOUNTERED.")
                                .arg(i)
                                .arg(constant));
            valid = false;
        }
    }
    const QString close = p.PeekTokenView().toString();
    if (close != u")") {
        p.LogParseError(QStringLiteral("IF EXISTS UDF DEFINITION APPEARS TO BE NON-STANDARD, XTYPE IN ( ... \")\" EXPECTED, BUT \"%1\" ENCOUNTED.")
                            .arg(close));
        return false;
    }
    p.GetTokenView();
    if (!valid)
        p.LogParseError(QStringLiteral("XTYPE CLAUSE INVALID"));
    return valid;
}

bool WrapperReader::readCondition(bool positive)
{
    while (p.SkipKeyword(u"NOT")) {
    }
    if (p.SkipKeyword(u"EXISTS")) {
        if (!p.SkipKeyword(u"("))
            return false;
        skipGroup();
        return true;
    }
    if (p.PeekTokenView() == u"(") {
        // A group of conditions, or an expression such as «(quotename(s.name) + ...)».
        p.GetTokenView();
        skipGroup();
        if (p.PeekTokenView() == u"=" || p.PeekTokenView() == u"<" || p.PeekTokenView() == u">" || p.PeekTokenView() == u"!")
            return readComparison(QString(), positive);
        return true;
    }
    QString column;
    if (!readOperand(column, positive))
        return false;
    return readComparison(column, positive);
}

bool WrapperReader::readComparison(const QString &column, bool positive)
{
    QString right;
    if (p.SkipKeyword(u"&")) {
        if (!readOperand(right, positive))
            return false;
    }
    const QStringView op = p.PeekTokenView();
    if (IsChar(op, u'=') || IsChar(op, u'<') || IsChar(op, u'>') || IsChar(op, u'!')) {
        p.GetTokenView();
        if (IsChar(p.PeekTokenView(), u'=') || IsChar(p.PeekTokenView(), u'>'))
            p.GetTokenView();
        objectIdArgument.clear();
        if (!readOperand(right, positive))
            return false;
        if (IsKeyword(column, u"parent_object_id"))
            parentObject = objectIdArgument;
        return true;
    }
    if (IsKeyword(p.PeekTokenView(), u"IS")) {
        p.GetTokenView();
        p.SkipKeyword(u"NOT");
        return p.SkipKeyword(u"NULL");
    }
    const bool negated = p.SkipKeyword(u"NOT");
    if (p.SkipKeyword(u"LIKE"))
        return readOperand(right, positive);
    if (p.SkipKeyword(u"IN")) {
        if (positive && !negated && IsKeyword(column, u"XTYPE"))
            return readXtypeList();
        if (!p.SkipKeyword(u"("))
            return false;
        skipGroup();
        return true;
    }
    return false;
}

bool WrapperReader::readConditions(bool positive)
{
    do {
        if (!readCondition(positive))
            return false;
    } while (p.SkipKeyword(u"AND") || p.SkipKeyword(u"OR"));
    return true;
}

bool WrapperReader::readTableListRest()
{
    for (;;) {
        if (!endsTableEntry(p.PeekTokenView()))
            p.ReadIdentifier(); // alias
        if (p.SkipKeyword(u",")) {
            if (!readTableEntry())
                return false;
            continue;
        }
        // [INNER | LEFT [OUTER] | ...] JOIN table [alias] ON conditions
        while (oneOf(p.PeekTokenView(), {u"INNER", u"LEFT", u"RIGHT", u"FULL", u"OUTER", u"CROSS"}))
            p.GetTokenView();
        if (p.SkipKeyword(u"JOIN")) {
            if (!readTableEntry())
                return false;
            if (!endsTableEntry(p.PeekTokenView()))
                p.ReadIdentifier();
            if (p.SkipKeyword(u"ON") && !readConditions(false))
                return false;
            continue;
        }
        return true;
    }
}

bool WrapperReader::readTableEntry()
{
    if (p.SkipKeyword(u":")) {
        p.SkipKeyword(u":");
        p.ReadIdentifier();
        if (p.SkipKeyword(u"("))
            skipGroup();
        return true;
    }
    TQFSQLObjectName name;
    p.ReadObjectName(name);
    if (p.SkipKeyword(u"("))
        skipGroup();
    return !name.Name.isEmpty();
}

} // namespace kestrum::wrappers
