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

bool WrapperReader::atBatchEnd()
{
    const QStringView next = p.PeekTokenView();
    return next.isEmpty() || IsKeyword(next, u"GO");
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
    if (atBatchEnd())
        return false;
    if (p.AtStringLiteral()) {
        bool isUnicode = false;
        p.ReadStringConstant(isUnicode, true, text);
        if (isUnicode)
            text.prepend(u'N');
        return true;
    }
    const QStringView next = peek();
    const QChar first = next.front();
    if (next == u"-" || next == u"+" || first.isDigit() || first == u'@' || IsKeyword(next, u"NULL")) {
        p.ReadLiteral(true, true, text);
        return true;
    }
    return false;
}

void WrapperReader::skipGroup(int depth)
{
    while (depth > 0 && !atBatchEnd()) {
        if (p.AtStringLiteral()) {
            QString ignored;
            p.ReadLiteral(false, true, ignored);
            continue;
        }
        const QStringView token = get();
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
    const QStringView next = peek();
    if (IsChar(next, u'(')) {
        get();
        skipGroup();
        return true;
    }
    if (next.isEmpty() || IsKeyword(next, u"GO"))
        return false;
    if (next.size() == 1 && QStringView(u"),=.'<>").contains(next.front()))
        return false;
    column = p.ReadIdentifier();
    while (accept(u"."))
        column = p.ReadIdentifier();
    if (!IsChar(peek(), u'('))
        return true;
    get();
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
    accept(u",");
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
    const QString open = peek().toString();
    if (open != u"(") {
        p.LogParseError(QStringLiteral("IF EXISTS UDF DEFINITION APPEARS TO BE NON-STANDARD, XTYPE IN \"(\" EXPECTED, BUT \"%1\" ENCOUNTED.")
                            .arg(open));
        return false;
    }
    get();
    static const QStringView expected[] = {u"FN", u"IF", u"TF"};
    bool valid = true;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            const QString comma = peek().toString();
            if (comma == u")") {
                p.LogParseError(QStringLiteral("IF EXISTS UDF DEFINITION APPEARS TO BE NON-STANDARD, XTYPE IN ( ... \",\" EXPECTED, BUT \")\" ENCOUNTED - TOO FEW CONSTANTS - 3 EXPECTED."));
                get();
                return false;
            }
            if (comma != u",") {
                p.LogParseError(QStringLiteral("IF EXISTS UDF DEFINITION APPEARS TO BE NON-STANDARD, XTYPE IN ( ... \",\" EXPECTED, BUT \"%1\" ENCOUNTERED INSTEAD.")
                                    .arg(comma));
                return false;
            }
            get();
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
    const QString close = peek().toString();
    if (close != u")") {
        p.LogParseError(QStringLiteral("IF EXISTS UDF DEFINITION APPEARS TO BE NON-STANDARD, XTYPE IN ( ... \")\" EXPECTED, BUT \"%1\" ENCOUNTED.")
                            .arg(close));
        return false;
    }
    get();
    if (!valid)
        p.LogParseError(QStringLiteral("XTYPE CLAUSE INVALID"));
    return valid;
}

bool WrapperReader::readCondition(bool positive)
{
    while (accept(u"NOT")) {
    }
    if (accept(u"EXISTS")) {
        if (!accept(u"("))
            return false;
        skipGroup();
        return true;
    }
    if (peek() == u"(") {
        // A group of conditions, or an expression such as «(quotename(s.name) + ...)».
        get();
        skipGroup();
        if (peek() == u"=" || peek() == u"<" || peek() == u">" || peek() == u"!")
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
    if (accept(u"&")) {
        if (!readOperand(right, positive))
            return false;
    }
    const QStringView op = peek();
    if (IsChar(op, u'=') || IsChar(op, u'<') || IsChar(op, u'>') || IsChar(op, u'!')) {
        get();
        if (IsChar(peek(), u'=') || IsChar(peek(), u'>'))
            get();
        objectIdArgument.clear();
        if (!readOperand(right, positive))
            return false;
        if (IsKeyword(column, u"parent_object_id"))
            parentObject = objectIdArgument;
        return true;
    }
    if (IsKeyword(peek(), u"IS")) {
        get();
        accept(u"NOT");
        return accept(u"NULL");
    }
    const bool negated = accept(u"NOT");
    if (accept(u"LIKE"))
        return readOperand(right, positive);
    if (accept(u"IN")) {
        if (positive && !negated && IsKeyword(column, u"XTYPE"))
            return readXtypeList();
        if (!accept(u"("))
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
    } while (accept(u"AND") || accept(u"OR"));
    return true;
}

bool WrapperReader::readTableListRest()
{
    for (;;) {
        if (!endsTableEntry(p.PeekTokenView()))
            p.ReadIdentifier(); // alias
        if (accept(u",")) {
            if (!readTableEntry())
                return false;
            continue;
        }
        // [INNER | LEFT [OUTER] | ...] JOIN table [alias] ON conditions
        while (oneOf(p.PeekTokenView(), {u"INNER", u"LEFT", u"RIGHT", u"FULL", u"OUTER", u"CROSS"}))
            get();
        if (accept(u"JOIN")) {
            if (!readTableEntry())
                return false;
            if (!endsTableEntry(p.PeekTokenView()))
                p.ReadIdentifier();
            if (accept(u"ON") && !readConditions(false))
                return false;
            continue;
        }
        return true;
    }
}

bool WrapperReader::readTableEntry()
{
    if (accept(u":")) {
        accept(u":");
        p.ReadIdentifier();
        if (accept(u"("))
            skipGroup();
        return true;
    }
    TQFSQLObjectName name;
    p.ReadObjectName(name);
    if (accept(u"("))
        skipGroup();
    return !name.Name.isEmpty();
}

} // namespace kestrum::wrappers
