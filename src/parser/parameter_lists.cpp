// Argument lists of system procedure calls and parenthesised constant lists.
#include "parser/parameter_lists.h"
#include "parser/keyword_match.h"

#include "parser/sql_parser.h"

namespace kestrum {

// ---- TQFSQLParams --------------------------------------------------------------------------

int TQFSQLParams::indexOfName(const QString &name) const
{
    const Qt::CaseSensitivity cs = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, cs) == 0)
            return i;
    return -1;
}

void TQFSQLParams::AddNamed(const QString &name, const QString &value)
{
    if (indexOfName(name) >= 0)
        throw EQFSQLParamsError(QStringLiteral("A value is already associated with the name \"%1\"").arg(name));
    Values.append(value);
    m_names.append(name);
    m_valueIndex.push_back(int(Values.size()) - 1);
}

void TQFSQLParams::AddPositional(const QString &value)
{
    Values.append(value);
}

bool TQFSQLParams::HasName(const QString &name) const
{
    return indexOfName(name) >= 0;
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
    m_names.clear();
    m_valueIndex.clear();
}

// ---- Readers -------------------------------------------------------------------------------

void TDBSQLParser::ReadParameterList(TQFSQLParams &params)
{
    QString value;
    for (;;) {
        const QStringView next = PeekTokenView();
        // A call without (more) arguments: the batch ends here.
        if (next.isEmpty() || IsKeyword(next, u"GO"))
            return;
        if (next.startsWith(u'@')) {
            const QString name = GetTokenView().toString();
            value.clear();
            if (SkipKeyword(u"="))
                ReadLiteral(false, false, value);
            params.AddNamed(name, value);
        } else {
            ReadLiteral(false, false, value);
            params.AddPositional(value);
        }
        if (!SkipKeyword(u","))
            return;
    }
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
