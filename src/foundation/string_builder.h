#pragma once

#include <QString>
#include <QStringView>
#include <string>

namespace kestrum {

// An appendable wide text buffer.
//
// Capacity() follows a fixed rule that callers and saved diagnostics rely on: it starts at 1,024
// characters and, when a write needs more, becomes the next multiple of 1,024 above the length
// needed (a needed length of exactly 2,048 gives 3,072). The storage underneath grows
// geometrically, so appending one character at a time stays linear however long the text gets.
class TQFStringBuilder
{
public:
    static constexpr qsizetype kCapacityStep = 1024;

    TQFStringBuilder();
    explicit TQFStringBuilder(QStringView text);
    virtual ~TQFStringBuilder() = default;
    TQFStringBuilder(const TQFStringBuilder &) = default;
    TQFStringBuilder &operator=(const TQFStringBuilder &) = default;

    // The one appending primitive; every Append form goes through it, so a subclass that has
    // to rewrite appended text overrides only this.
    virtual void AppendChars(QStringView text);

    TQFStringBuilder &Append(QStringView text)
    {
        AppendChars(text);
        return *this;
    }
    TQFStringBuilder &Append(const QString &text) { return Append(QStringView(text)); }
    TQFStringBuilder &Append(QChar c) { return Append(QStringView(&c, 1)); }
    TQFStringBuilder &Append(const TQFStringBuilder &other) { return Append(other.View()); }
    TQFStringBuilder &AppendLine(QStringView text = {});

    // Inserts at a 0-based index (0..Length()).
    void Insert(qsizetype index, QStringView text);
    // Removes count characters from a 0-based index; the range must lie inside the text.
    void Delete(qsizetype index, qsizetype count);
    void Clear();

    qsizetype Length() const { return qsizetype(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    // Shortens the text or pads it with blanks.
    void SetLength(qsizetype length);

    qsizetype Capacity() const { return m_capacity; }
    void SetCapacity(qsizetype capacity);

    // 0-based character access, range-checked.
    QChar Chars(qsizetype index) const;
    void SetChars(qsizetype index, QChar c);

    // count characters from a 0-based start, range-checked.
    QString Substring(qsizetype start, qsizetype count) const;
    QString ToString() const { return View().toString(); }
    // Valid until the next change of the builder.
    QStringView View() const { return QStringView(m_text.data(), qsizetype(m_text.size())); }

    qsizetype IndexOf(QStringView text, qsizetype from = 0, Qt::CaseSensitivity cs = Qt::CaseSensitive) const
    {
        return View().indexOf(text, from, cs);
    }
    bool EndsWith(QStringView text) const { return View().endsWith(text); }

protected:
    // Appends without going through AppendChars: for subclasses that rewrite text themselves.
    void AppendUnchanged(QStringView text);

private:
    void ensureCapacity(qsizetype needed);
    void checkIndex(qsizetype index) const;

    // A plain character buffer rather than a QString: the script reader appends every token
    // of a script to a builder, and appending here costs a fraction of QString::append.
    std::u16string m_text;
    qsizetype m_capacity = kCapacityStep;
};

} // namespace kestrum
