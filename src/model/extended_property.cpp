#include "model/extended_property.h"

#include "foundation/exceptions.h"
#include "model/model_text.h"
#include "model/string_literals.h"

#include <QRegularExpression>
#include <QStringList>

namespace kestrum {

namespace {

void checkLevel(int level)
{
    if (level < 0 || level >= TQFSQLExtendedPropertyBase::LevelCount)
        throw EQFIndexOutOfBounds(QStringLiteral("Index %1 out of bounds (valid range: 0 to %2)")
                                      .arg(level)
                                      .arg(TQFSQLExtendedPropertyBase::LevelCount - 1));
}

bool isQuotedLiteral(const QString &text)
{
    if (text.size() > 1 && text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\'')))
        return true;
    return text.size() > 2 && (text.startsWith(QLatin1String("N'")) || text.startsWith(QLatin1String("n'")))
           && text.endsWith(QLatin1Char('\''));
}

bool hasWideCharacter(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return true;
    return false;
}

// Numbers are safe to repeat as written; nothing else is.
bool isNumber(const QString &text)
{
    // One per thread: the two sides of a comparison are read at the same time.
    static thread_local const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$|^0[xX][0-9A-Fa-f]*$"));
    return number.match(text).hasMatch();
}

} // namespace

std::unique_ptr<TQFSQLExtendedPropertyBase> TQFSQLExtendedPropertyBase::Clone() const
{
    return std::make_unique<TQFSQLExtendedPropertyBase>(*this);
}

std::unique_ptr<TQFSQLExtendedPropertyBase> TQFSQLExtendedProperty::Clone() const
{
    return std::make_unique<TQFSQLExtendedProperty>(*this);
}

const QString &TQFSQLExtendedPropertyBase::LevelType(int level) const
{
    checkLevel(level);
    return level == 0 ? Level0Type : level == 1 ? Level1Type : Level2Type;
}

const QString &TQFSQLExtendedPropertyBase::LevelName(int level) const
{
    checkLevel(level);
    return level == 0 ? Level0Name : level == 1 ? Level1Name : Level2Name;
}

void TQFSQLExtendedPropertyBase::SetLevel(int level, const QString &type, const QString &name)
{
    checkLevel(level);
    QString &typeField = level == 0 ? Level0Type : level == 1 ? Level1Type : Level2Type;
    QString &nameField = level == 0 ? Level0Name : level == 1 ? Level1Name : Level2Name;
    typeField = type;
    nameField = name;
}

QString TQFSQLExtendedPropertyBase::UnquotedLevelType(int level) const
{
    return UnquoteLiteral(LevelType(level));
}

QString TQFSQLExtendedPropertyBase::UnquotedLevelName(int level) const
{
    return UnquoteLiteral(LevelName(level));
}

bool TQFSQLExtendedPropertyBase::IsIdenticalTo(const TQFSQLExtendedPropertyBase &other) const
{
    return PropertyName == other.PropertyName && PropertyValue == other.PropertyValue
           && Level0Type == other.Level0Type && Level0Name == other.Level0Name
           && Level1Type == other.Level1Type && Level1Name == other.Level1Name
           && Level2Type == other.Level2Type && Level2Name == other.Level2Name;
}

QString TQFSQLExtendedPropertyBase::KeyText() const
{
    QStringList levels;
    for (int level = 0; level < LevelCount; ++level)
        if (!LevelType(level).isEmpty())
            levels << QString::number(level) + QLatin1Char(':') + LevelType(level) + QLatin1Char('=')
                          + LevelName(level);
    return PropertyName + QLatin1Char('=') + PropertyValue + QLatin1String(" Target:[")
           + levels.join(QLatin1Char(';')) + QLatin1Char(']');
}

QString TQFSQLExtendedPropertyBase::LookupKey() const
{
    QString key = PropertyName + QLatin1Char('|');
    for (int level = 0; level < LevelCount; ++level)
        key += LevelType(level) + QLatin1Char('=') + LevelName(level);
    return key;
}

QString TQFSQLExtendedPropertyBase::LevelNameFor(QStringView type) const
{
    for (int level = 0; level < LevelCount; ++level)
        if (SameText(UnquotedLevelType(level), type))
            return UnquotedLevelName(level);
    return QString();
}

QString TQFSQLExtendedPropertyBase::ArgumentSQL(const QString &written)
{
    const QString text = TrimText(written);
    if (text.isEmpty() || SameText(text, u"NULL"))
        return QStringLiteral("NULL");
    if (isQuotedLiteral(text)) {
        const bool wasUnicode = text.startsWith(QLatin1Char('N')) || text.startsWith(QLatin1Char('n'));
        const QString inner = UnquoteLiteral(text);
        if (wasUnicode || hasWideCharacter(inner))
            return UnicodeStringLiteral(inner, true);
        return StringLiteral(inner, true);
    }
    if (isNumber(text))
        return text;
    return StringLiteral(text, true);
}

QString TQFSQLExtendedPropertyBase::LevelArguments() const
{
    int last = -1;
    for (int level = 0; level < LevelCount; ++level)
        if (!TrimText(LevelType(level)).isEmpty() || !TrimText(LevelName(level)).isEmpty())
            last = level;
    QStringList arguments;
    for (int level = 0; level <= last; ++level)
        arguments << ArgumentSQL(LevelType(level)) + QLatin1String(", ") + ArgumentSQL(LevelName(level));
    return arguments.join(QLatin1String(", "));
}

namespace {

QString procedureCall(const char *procedure, const QStringList &leading, const QString &levels)
{
    QStringList arguments = leading;
    if (!levels.isEmpty())
        arguments << levels;
    return QLatin1String("EXEC ") + QLatin1String(procedure) + QLatin1Char(' ') + arguments.join(QLatin1String(", "));
}

} // namespace

QString TQFSQLExtendedPropertyBase::AddSQL() const
{
    return procedureCall("SP_ADDEXTENDEDPROPERTY", {ArgumentSQL(PropertyName), ArgumentSQL(PropertyValue)},
                         LevelArguments());
}

QString TQFSQLExtendedPropertyBase::DropSQL() const
{
    return procedureCall("SP_DROPEXTENDEDPROPERTY", {ArgumentSQL(PropertyName)}, LevelArguments());
}

QString TQFSQLExtendedPropertyBase::UpdateSQL() const
{
    return procedureCall("SP_UPDATEEXTENDEDPROPERTY", {ArgumentSQL(PropertyName), ArgumentSQL(PropertyValue)},
                         LevelArguments());
}

} // namespace kestrum
