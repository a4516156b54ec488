#include "string_builder.h"

#include "exceptions.h"

namespace kestrum {
namespace {

[[noreturn]] void throwRange(qsizetype start, qsizetype count, qsizetype length)
{
    throw EQFRangeError(QStringLiteral("Substring range (%1 to %2) out of bounds (string length %3).")
                            .arg(start)
                            .arg(start + count - 1)
                            .arg(length));
}

void checkRange(qsizetype start, qsizetype count, qsizetype length)
{
    if (start < 0 || count < 0 || start > length || count > length - start)
        throwRange(start, count, length);
}

} // namespace

TQFStringBuilder::TQFStringBuilder() = default;

TQFStringBuilder::TQFStringBuilder(QStringView text)
{
    AppendUnchanged(text);
}

void TQFStringBuilder::ensureCapacity(qsizetype needed)
{
    if (needed <= m_capacity)
        return;
    m_capacity = (needed / kCapacityStep + 1) * kCapacityStep;
}

void TQFStringBuilder::AppendUnchanged(QStringView text)
{
    if (text.isEmpty())
        return;
    ensureCapacity(m_text.size() + text.size());
    m_text.append(text);
}

void TQFStringBuilder::AppendChars(QStringView text)
{
    AppendUnchanged(text);
}

TQFStringBuilder &TQFStringBuilder::AppendLine(QStringView text)
{
    Append(text);
    return Append(QStringView(u"\r\n"));
}

void TQFStringBuilder::Insert(qsizetype index, QStringView text)
{
    checkRange(index, 0, m_text.size());
    if (text.isEmpty())
        return;
    ensureCapacity(m_text.size() + text.size());
    m_text.insert(index, text.data(), text.size());
}

void TQFStringBuilder::Delete(qsizetype index, qsizetype count)
{
    checkRange(index, count, m_text.size());
    m_text.remove(index, count);
}

void TQFStringBuilder::Clear()
{
    // Keeps the storage: a builder is usually refilled right away.
    m_text.resize(0);
}

void TQFStringBuilder::SetLength(qsizetype length)
{
    if (length < 0)
        throwRange(0, length, m_text.size());
    ensureCapacity(length);
    if (length <= m_text.size())
        m_text.truncate(length);
    else
        m_text.append(QString(length - m_text.size(), QLatin1Char(' ')));
}

void TQFStringBuilder::SetCapacity(qsizetype capacity)
{
    if (capacity < m_text.size())
        throw EQFRangeError(QStringLiteral("Unable to set capacity (%1) < current length (%2)")
                                .arg(capacity)
                                .arg(m_text.size()));
    m_capacity = capacity;
    if (capacity > m_text.capacity())
        m_text.reserve(capacity);
}

void TQFStringBuilder::checkIndex(qsizetype index) const
{
    if (index < 0 || index >= m_text.size())
        throw EQFRangeError(QStringLiteral("Index %1 out of bounds (valid range: 0 to %2)")
                                .arg(index)
                                .arg(m_text.size() - 1));
}

QChar TQFStringBuilder::Chars(qsizetype index) const
{
    checkIndex(index);
    return m_text.at(index);
}

void TQFStringBuilder::SetChars(qsizetype index, QChar c)
{
    checkIndex(index);
    m_text[index] = c;
}

QString TQFStringBuilder::Substring(qsizetype start, qsizetype count) const
{
    checkRange(start, count, m_text.size());
    return m_text.mid(start, count);
}

} // namespace kestrum
