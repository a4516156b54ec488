#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace kestrum {

// An ordered list of strings, each kept as an 8-bit (Windows-1252) or a wide string, with a
// non-owning object pointer attached to every item.
//
// A sorted list inserts each item before the first one that compares greater or equal
// (locale order, case-insensitive unless CaseSensitive is set) and does not insert an item
// equal to one already present: Add then returns the existing item's index.
class TQFStringList
{
public:
    int Count() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }

    int Add(const QString &text, void *object = nullptr);
    int AddAnsi(const QByteArray &text, void *object = nullptr);
    void Insert(int index, const QString &text, void *object = nullptr);
    void Delete(int index);
    void Clear() { m_items.clear(); }

    // Wide form of item index (8-bit items are converted from Windows-1252).
    QString Strings(int index) const;
    // 8-bit form; raises EQFDataLossDetected when a wide item holds a character without a byte.
    QByteArray AnsiStrings(int index) const;
    bool IsWide(int index) const;
    void SetString(int index, const QString &text);
    void *Objects(int index) const;
    void SetObject(int index, void *object);

    // Index of the first item equal to text under the list's comparison, or -1.
    int IndexOf(const QString &text) const;
    // Binary search in a sorted list: true when found; index is the match or the insert point.
    bool Find(const QString &text, int &index) const;

    bool Sorted() const { return m_sorted; }
    // Switching on sorts the items present, case-sensitively.
    void SetSorted(bool sorted);
    bool CaseSensitive() const { return m_caseSensitive; }
    void SetCaseSensitive(bool caseSensitive) { m_caseSensitive = caseSensitive; }

    QStringList ToStringList() const;

private:
    struct Item
    {
        QString wide;
        QByteArray ansi;
        bool isWide = true;
        void *object = nullptr;
        QString text() const;
    };

    void checkIndex(int index) const;
    int compare(const QString &a, const QString &b) const;
    int addItem(Item item);

    std::vector<Item> m_items;
    bool m_sorted = false;
    bool m_caseSensitive = false;
};

} // namespace kestrum
