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
    ensureCapacity(Length() + text.size());
    m_text.append(text.utf16(), size_t(text.size()));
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
    checkRange(index, 0, Length());
    if (text.isEmpty())
        return;
    ensureCapacity(Length() + text.size());
    m_text.insert(size_t(index), text.utf16(), size_t(text.size()));
}

void TQFStringBuilder::Delete(qsizetype index, qsizetype count)
{
    checkRange(index, count, Length());
    m_text.erase(size_t(index), size_t(count));
}

void TQFStringBuilder::Clear()
{
    // Keeps the storage: a builder is usually refilled right away.
    m_text.clear();
}

void TQFStringBuilder::SetLength(qsizetype length)
{
    if (length < 0)
        throwRange(0, length, Length());
    ensureCapacity(length);
    m_text.resize(size_t(length), u' ');
}

void TQFStringBuilder::SetCapacity(qsizetype capacity)
{
    if (capacity < Length())
        throw EQFRangeError(QStringLiteral("Unable to set capacity (%1) < current length (%2)")
                                .arg(capacity)
                                .arg(Length()));
    m_capacity = capacity;
    if (size_t(capacity) > m_text.capacity())
        m_text.reserve(size_t(capacity));
}

void TQFStringBuilder::checkIndex(qsizetype index) const
{
    if (index < 0 || index >= Length())
        throw EQFRangeError(QStringLiteral("Index %1 out of bounds (valid range: 0 to %2)")
                                .arg(index)
                                .arg(Length() - 1));
}

QChar TQFStringBuilder::Chars(qsizetype index) const
{
    checkIndex(index);
    return QChar(m_text[size_t(index)]);
}

void TQFStringBuilder::SetChars(qsizetype index, QChar c)
{
    checkIndex(index);
    m_text[size_t(index)] = c.unicode();
}

QString TQFStringBuilder::Substring(qsizetype start, qsizetype count) const
{
    checkRange(start, count, Length());
    return View().mid(start, count).toString();
}

} // namespace kestrum
