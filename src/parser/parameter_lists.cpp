// Argument lists of system procedure calls and parenthesised constant lists.
#include "parser/parameter_lists.h"
#include "parser/keyword_match.h"

#include "parser/sql_parser.h"

#include "model/string_literals.h"

#include <algorithm>

namespace kestrum {

// ---- TQFSQLParams --------------------------------------------------------------------------

int TQFSQLParams::indexOfName(const QString &name) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (IsKeyword(m_names[i], name))
            return i;
    return -1;
}

void TQFSQLParams::AddNamed(const QString &name, const QString &value, const QString &written)
{
    if (indexOfName(name) >= 0)
        throw EQFSQLParamsError(QStringLiteral("A value is already associated with the name \"%1\"").arg(name));
    Values.append(value);
    WrittenValues.append(written.isNull() ? value : written);
    m_names.append(name);
    m_valueIndex.push_back(int(Values.size()) - 1);
}

void TQFSQLParams::AddPositional(const QString &value, const QString &written)
{
    Values.append(value);
    WrittenValues.append(written.isNull() ? value : written);
}

bool TQFSQLParams::HasName(const QString &name) const
{
    return indexOfName(name) >= 0;
}

bool TQFSQLParams::IsPositional(int index) const
{
    return std::find(m_valueIndex.begin(), m_valueIndex.end(), index) == m_valueIndex.end();
}

int TQFSQLParams::IndexOf(const QString &name, int position) const
{
    const int at = indexOfName(name);
    if (at >= 0)
        return m_valueIndex[size_t(at)];
    return position >= 0 && position < Count() && IsPositional(position) ? position : -1;
}

QString TQFSQLParams::QuotedValue(int index) const
{
    const QString &written = WrittenValues[index];
    const bool literal = written.startsWith(u'\'') || written.startsWith(QLatin1String("N'"));
    return literal ? u'\'' + Values[index] + u'\'' : written;
}

QStringList TQFSQLParams::UnknownNames(std::initializer_list<QStringView> parameters) const
{
    QStringList unknown;
    for (const QString &name : m_names)
        if (std::none_of(parameters.begin(), parameters.end(), [&](QStringView p) { return IsKeyword(name, p); }))
            unknown.append(name);
    return unknown;
}

QString TQFSQLParams::Value(const TQFSQLParamValueIndex &index) const
{
    switch (index.Kind) {
    case TQFSQLParamValueIndex::ByPositionKind:
        if (index.Position < 0 || index.Position >= Values.size())
            throw EQFIndexOutOfBounds(QStringLiteral("Index %1 out of bounds (valid range: 0 to %2)")
                                          .arg(index.Position)
                                          .arg(Values.size() - 1));
        return Values[index.Position];
    case TQFSQLParamValueIndex::ByNameKind: {
        const int at = indexOfName(index.Name);
        if (at < 0)
            throw EQFSQLParamsError(QStringLiteral("Invalid name index: \"%1\"").arg(index.Name));
        return Values[m_valueIndex[size_t(at)]];
    }
    default:
        throw EQFSQLParamsError(QStringLiteral("Unexpected data type for value index"));
    }
}

QString TQFSQLParams::NamedOrPositional(const QString &name, int position) const
{
    if (HasName(name))
        return Value(TQFSQLParamValueIndex::ByName(name));
    return Value(TQFSQLParamValueIndex::ByPosition(position));
}

void TQFSQLParams::Clear()
{
    Values.clear();
    WrittenValues.clear();
    LastLine = -1;
    m_names.clear();
    m_valueIndex.clear();
}

// ---- Readers -------------------------------------------------------------------------------

bool TDBSQLParser::AtCallEnd()
{
    const QStringView next = PeekTokenView();
    // A call in a batch of several statements ends where the next statement begins («EXEC
    // sp_addextendedproperty ... DECLARE @x int»): no argument is a keyword.
    return next.isEmpty() || IsChar(next, u';') || IsKeyword(next, u"GO") || IsKeyword(next, u"END") ||
           NextTokenStartsStatement();
}

void TDBSQLParser::readArgumentValue(QString &value, QString &written)
{
    const QStringView next = PeekTokenView();
    // A name given as an identifier («[Person]») is the same argument as N'Person'.
    if (IsChar(next, u'[') || IsChar(next, u'"')) {
        value = ReadIdentifier();
        written = QStringLiteral("N'") + QString(value).replace(u'\'', QStringLiteral("''")) + u'\'';
        return;
    }
    bool unicode = false;
    ReadStringConstant(unicode, false, written);
    if (unicode)
        written.prepend(u'N');
    value = UnquoteLiteral(written);
}

void TDBSQLParser::ReadParameterList(TQFSQLParams &params)
{
    QString value;
    QString written;
    while (!AtCallEnd()) {
        if (PeekTokenView().startsWith(u'@')) {
            const QString name = GetTokenView().toString();
            value.clear();
            written.clear();
            // «@name =» right before a comma or the end gives the parameter no value, and so
            // does «@name» alone; a value after the name without "=" is no argument list.
            if (SkipKeyword(u"=")) {
                if (!AtCallEnd() && !IsChar(PeekTokenView(), u','))
                    readArgumentValue(value, written);
            } else if (!AtCallEnd() && !IsChar(PeekTokenView(), u',')) {
                throw EQFSQLParamsError(
                    QStringLiteral("%1 \"=\" EXPECTED, \"%2\" FOUND INSTEAD.").arg(name, PeekTokenView().toString()));
            }
            params.AddNamed(name, value, written);
        } else {
            readArgumentValue(value, written);
            params.AddPositional(value, written);
        }
        params.LastLine = CurrentLineNumber();
        if (!SkipKeyword(u","))
            return;
    }
}

bool TDBSQLParser::readCallArguments(TQFSQLParams &params)
{
    try {
        ReadParameterList(params);
        return true;
    } catch (const EQFSQLParamsError &e) {
        LogParseError(e.message());
        SkipAsUnknownObject();
        return false;
    }
}

void TDBSQLParser::logCallMessage(const TQFSQLParams &params, const QString &text, bool isError)
{
    logMessage(isError ? QStringLiteral("Parse Error") : QStringLiteral("Parse Warning"), text, isError, params.LastLine);
}

QString TDBSQLParser::ReadParenthesisedValues(bool collapse, QStringList &values, bool withParentheses)
{
    if (withParentheses) {
        const QString next = PeekTokenView().toString();
        if (next != u"(")
            return QStringLiteral("\"(\" EXPECTED, BUT \"%1\" FOUND INSTEAD WHILE PARSING PARAMETERS.").arg(next);
        GetTokenView();
    }
    QString value;
    do {
        ReadLiteral(collapse, true, value);
        values.append(value);
    } while (SkipKeyword(u","));
    if (withParentheses) {
        const QString next = PeekTokenView().toString();
        if (next != u")")
            return QStringLiteral("\")\" EXPECTED, BUT \"%1\" FOUND INSTEAD WHILE PARSING PARAMETERS.").arg(next);
        GetTokenView();
    }
    return QString();
}

} // namespace kestrum
