#include "model/script_operation.h"

#include <algorithm>

namespace kestrum {

bool TSQLText::fitsLatin1(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

void TSQLText::Set(QStringView text)
{
    if (fitsLatin1(text)) {
        m_wide = false;
        m_text = QString();
        m_narrow = text.toLatin1();
    } else {
        m_wide = true;
        m_narrow = QByteArray();
        m_text = text.toString();
    }
}

void TSQLText::AppendLine(QStringView text)
{
    if (!m_wide && !fitsLatin1(text)) {
        m_text = QString::fromLatin1(m_narrow);
        m_narrow = QByteArray();
        m_wide = true;
    }
    // A table's text grows by a few statements, and every table of a large script keeps its
    // own: a quarter more room at a time keeps the appends linear without the half-empty
    // buffers that doubling leaves behind.
    const auto grow = [&text](auto &buffer) {
        const qsizetype needed = buffer.size() + 2 + text.size();
        if (needed > buffer.capacity())
            buffer.reserve(std::max(needed, buffer.size() + buffer.size() / 4));
    };
    if (m_wide) {
        grow(m_text);
        m_text.append(QStringView(u"\r\n"));
        m_text.append(text);
        return;
    }
    grow(m_narrow);
    m_narrow.append("\r\n", 2);
    const qsizetype start = m_narrow.size();
    m_narrow.resize(start + text.size());
    char *out = m_narrow.data() + start;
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
