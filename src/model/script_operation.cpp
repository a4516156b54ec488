#include "model/script_operation.h"

#include <algorithm>
#include <string_view>

namespace kestrum {

bool TSQLText::fitsLatin1(QStringView text)
{
    // No early exit: the loop over the whole text is vectorised, and nearly every text fits.
    char16_t bits = 0;
    for (char16_t c : std::u16string_view(text.utf16(), size_t(text.size())))
        bits |= c;
    return (bits & 0xFF00) == 0;
}

QByteArray TSQLText::wideBytes(QStringView text)
{
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
}

QString TSQLText::Get() const
{
    if (!m_wide)
        return QString::fromLatin1(m_bytes);
    return QString(reinterpret_cast<const QChar *>(m_bytes.constData()), m_bytes.size() / qsizetype(sizeof(char16_t)));
}

void TSQLText::Set(QStringView text)
{
    m_wide = !fitsLatin1(text);
    m_bytes = m_wide ? wideBytes(text) : text.toLatin1();
}

void TSQLText::AppendLine(QStringView text)
{
    if (!m_wide && !fitsLatin1(text)) {
        m_bytes = wideBytes(QString::fromLatin1(m_bytes));
        m_wide = true;
    }
    // A table's text grows by a few statements, and every table of a large script keeps its
    // own: a quarter more room at a time keeps the appends linear without the half-empty
    // buffers that doubling leaves behind.
    const qsizetype unit = m_wide ? qsizetype(sizeof(char16_t)) : 1;
    const qsizetype needed = m_bytes.size() + (2 + text.size()) * unit;
    if (needed > m_bytes.capacity())
        m_bytes.reserve(std::max(needed, m_bytes.size() + m_bytes.size() / 4));
    if (m_wide) {
        m_bytes.append(wideBytes(u"\r\n"));
        m_bytes.append(wideBytes(text));
        return;
    }
    m_bytes.append("\r\n", 2);
    const qsizetype start = m_bytes.size();
    m_bytes.resize(start + text.size());
    char *out = m_bytes.data() + start;
    for (QChar c : text)
        *out++ = char(c.unicode());
}

QString OperationKindText(TScriptOperationKind kind)
{
    switch (kind) {
    case TScriptOperationKind::Drop:
        return QStringLiteral("Drop");
    case TScriptOperationKind::Create:
        return QStringLiteral("Create");
    case TScriptOperationKind::Unknown:
        return QStringLiteral("Unknown");
    }
    return QStringLiteral("?");
}

QString ObjectTypeText(TScriptObjectType type)
{
    switch (type) {
    case TScriptObjectType::Procedure:
        return QStringLiteral("Procedure");
    case TScriptObjectType::View:
        return QStringLiteral("View");
    case TScriptObjectType::Table:
        return QStringLiteral("Table");
    case TScriptObjectType::Trigger:
        return QStringLiteral("Trigger");
    case TScriptObjectType::Rule:
        return QStringLiteral("Rule");
    case TScriptObjectType::Default:
        return QStringLiteral("Default");
    case TScriptObjectType::UDT:
        return QStringLiteral("UDT");
    case TScriptObjectType::Function:
        return QStringLiteral("Function");
    case TScriptObjectType::Schema:
        return QStringLiteral("Schema");
    case TScriptObjectType::XmlSchemaCollection:
        return QStringLiteral("XML Schema Collection");
    case TScriptObjectType::Role:
        return QStringLiteral("Role");
    case TScriptObjectType::XmlIndex:
        return QStringLiteral("XML Index");
    case TScriptObjectType::User:
        return QStringLiteral("User");
    case TScriptObjectType::FulltextIndex:
        return QStringLiteral("Fulltext Index");
    case TScriptObjectType::Unknown:
        return QStringLiteral("Unknown");
    default:
        return QString();
    }
}

} // namespace kestrum
