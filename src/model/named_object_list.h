#pragma once

#include "model/model_text.h"
#include "model/name_index.h"
#include "model/object_name.h"
#include "model/owned_list.h"

#include <QString>
#include <QStringView>
#include <cstddef>
#include <iterator>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

namespace kestrum {

// The name of an item of a named list: a model object holds its name, a script operation may
// read it from its object.
template <class T>
const TQFSQLObjectName *NameOfItem(const T &item)
{
    if constexpr (requires { item.ObjectName(); })
        return item.ObjectName();
    else
        return item.ObjectName.get();
}

// The name of an item as its list files it: an item without a name is filed as one of an
// empty name.
template <class T>
QStringView FiledNameOf(const T &item)
{
    const TQFSQLObjectName *name = NameOfItem(item);
    return name ? QStringView(name->Name) : QStringView();
}

// The hash the lists file names by. A test may give a list another one to make names collide.
struct TQFNameKeyHasher
{
    quint64 operator()(QStringView name) const { return NameKeyHash(name); }
};

// The items of one bucket whose Name has the key of a given name, in bucket order: what a
// lookup by name of a list answers. Valid until the list's index changes (the next lookup
// after an add, a rename or a removal).
template <class T>
class TQFNameMatches
{
public:
    class const_iterator
    {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = T *;
        using difference_type = std::ptrdiff_t;
        using pointer = T *const *;
        using reference = T *const &;

        const_iterator() = default;
        reference operator*() const { return *m_at; }
        const_iterator &operator++()
        {
            ++m_at;
            skipForward();
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++*this;
            return was;
        }
        const_iterator &operator--()
        {
            do
                --m_at;
            while (!accepts(*m_at));
            return *this;
        }
        const_iterator operator--(int)
        {
            const_iterator was = *this;
            --*this;
            return was;
        }
        bool operator==(const const_iterator &other) const { return m_at == other.m_at; }

    private:
        friend class TQFNameMatches;
        const_iterator(T *const *at, T *const *end, QStringView name) : m_at(at), m_end(end), m_name(name) {}
        bool accepts(const T *item) const { return SameNameKey(FiledNameOf(*item), m_name); }
        void skipForward()
        {
            while (m_at != m_end && !accepts(*m_at))
                ++m_at;
        }

        T *const *m_at = nullptr;
        T *const *m_end = nullptr;
        QStringView m_name;
    };
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    TQFNameMatches(std::span<T *const> bucket, QStringView name) : m_bucket(bucket), m_name(name) {}

    const_iterator begin() const
    {
        const_iterator first(m_bucket.data(), m_bucket.data() + m_bucket.size(), m_name);
        first.skipForward();
        return first;
    }
    const_iterator end() const
    {
        return const_iterator(m_bucket.data() + m_bucket.size(), m_bucket.data() + m_bucket.size(), m_name);
    }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    bool empty() const { return begin() == end(); }
    // The first and the last match; null when there is none.
    T *First() const
    {
        const const_iterator first = begin();
        return first == end() ? nullptr : *first;
    }
    T *Last() const { return empty() ? nullptr : *rbegin(); }

private:
    std::span<T *const> m_bucket;
    QStringView m_name;
};

// An owning list of named items (model objects or script operations: anything with an
// ObjectName) that answers lookups by name without walking the whole list.
//
// Comparisons and change-script generation look every object of one side up in the other, so
// a linear search would make them quadratic. The list files its items under the key of their
// Name part (NameKey, so that the key matches exactly when the names match without regard to
// case); a bucket keeps its items in list order, so every lookup still returns the first match
// as a walk from the start would.
//
// Items are filed lazily, at the first lookup after they were added, so that an item may get
// its name after it was handed to the list. A rename goes through Rename (or Refile after the
// name was set): the item moves to the bucket of its new name at once, so that the next lookup
// by either name answers as a walk from the start would.
//
// The index files an item by a hash of its name's key (TQFNameIndex), not by the key itself,
// and every lookup compares the names of the items it finds: an item of another name that
// shares the hash, or one whose name was set since it was filed, is never answered.
template <class T, class Hash = TQFNameKeyHasher>
class TQFNamedObjectList
{
public:
    using const_iterator = typename TQFOwnedList<T>::const_iterator;

    TQFNamedObjectList() = default;
    // Deep copy of the items; the copy builds its own index.
    TQFNamedObjectList(const TQFNamedObjectList &other) : m_items(other.m_items) {}
    TQFNamedObjectList &operator=(const TQFNamedObjectList &other)
    {
        if (this != &other) {
            m_items = other.m_items;
            invalidate();
        }
        return *this;
    }

    int Count() const { return m_items.Count(); }
    bool IsEmpty() const { return m_items.IsEmpty(); }
    T *At(int index) const { return m_items.At(index); }
    T *Last() const { return m_items.Last(); }
    int IndexOf(const T *item) const { return m_items.IndexOf(item); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

    template <class U>
    U *Add(std::unique_ptr<U> item)
    {
        return m_items.Add(std::move(item));
    }

    std::unique_ptr<T> Take(int index)
    {
        T *item = m_items.At(index);
        if (index < m_filed) {
            unfile(item);
            --m_filed;
        }
        return m_items.Take(index);
    }
    void Remove(int index) { Take(index); }
    // Removes and frees the items whose flag is set (flags has one entry per item), in one pass.
    void RemoveFlagged(const std::vector<bool> &flags)
    {
        std::vector<std::unique_ptr<T>> kept;
        kept.reserve(size_t(Count()));
        for (int i = Count() - 1; i >= 0; --i) {
            std::unique_ptr<T> item = m_items.Take(i);
            if (size_t(i) >= flags.size() || !flags[size_t(i)])
                kept.push_back(std::move(item));
        }
        for (auto it = kept.rbegin(); it != kept.rend(); ++it)
            m_items.Add(std::move(*it));
        invalidate();
    }
    void Clear()
    {
        m_items.Clear();
        invalidate();
    }
    // Frees the name index; the next lookup builds it again.
    void ForgetLookups() const { invalidate(); }
    // Hands every item over, last first, and leaves the list empty.
    std::vector<std::unique_ptr<T>> TakeAll()
    {
        std::vector<std::unique_ptr<T>> all;
        all.reserve(size_t(Count()));
        for (int i = Count() - 1; i >= 0; --i)
            all.push_back(m_items.Take(i));
        invalidate();
        return all;
    }

    // Gives the item (one of this list's) a new Name part and files it under that name.
    void Rename(T &item, const QString &name)
    {
        if constexpr (requires { item.ObjectName(); }) {
            if (item.ObjectName())
                item.Name().Name = name;
        } else if (item.ObjectName) {
            item.ObjectName->Name = name;
        }
        Refile(item);
    }
    // An object's Name part was set directly: when it is one of this list's items, it moves to
    // the bucket of its new name, in list order among the items there. Any other object is
    // left alone, so a rename may offer the object to every list that could hold it.
    template <class U>
    void Refile(const U &object) const
    {
        const T *item = nullptr;
        if constexpr (std::is_base_of_v<T, U>)
            item = &object;
        else
            item = dynamic_cast<const T *>(&object);
        if (!item)
            return;
        const quint64 hash = hashOf(*item);
        if (m_index.Holds(item, hash))
            return; // filed under its name as it is
        if (!m_index.RemoveAnywhere(item))
            return; // not filed yet: the next lookup files it under its name as it is then
        const int position = m_items.IndexOf(item);
        m_index.Insert(const_cast<T *>(item), hash,
                       [&](const T *other) { return m_items.IndexOf(other) < position; });
    }

    // The items whose Name equals name without regard to case, in list order. The answer reads
    // name: the text must outlive it.
    TQFNameMatches<T> Candidates(QStringView name) const
    {
        fileNewItems();
        return TQFNameMatches<T>(m_index.Bucket(Hash()(name)), name);
    }

    // The first item whose name Equals name (owner-tolerant, case ignored).
    T *ByName(const TQFSQLObjectName &name) const
    {
        if (!name.VariableName().isEmpty()) {
            for (const auto &item : m_items)
                if (const TQFSQLObjectName *itemName = NameOfItem(*item); itemName && name.Equals(*itemName))
                    return item.get();
            return nullptr;
        }
        for (T *item : Candidates(name.Name))
            if (const TQFSQLObjectName *itemName = NameOfItem(*item); itemName && name.Equals(*itemName))
                return item;
        return nullptr;
    }

    // The last item whose name Equals name: of an object dropped and created again later in
    // a script, the one that stands when the script has run.
    T *LastByName(const TQFSQLObjectName &name) const
    {
        if (!name.VariableName().isEmpty()) {
            T *found = nullptr;
            for (const auto &item : m_items)
                if (const TQFSQLObjectName *itemName = NameOfItem(*item); itemName && name.Equals(*itemName))
                    found = item.get();
            return found;
        }
        const TQFNameMatches<T> candidates = Candidates(name.Name);
        for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
            if (const TQFSQLObjectName *itemName = NameOfItem(**it); itemName && name.Equals(*itemName))
                return *it;
        return nullptr;
    }

    // The first item whose Name part equals name without regard to case, whatever its owner.
    T *ByBareName(QStringView name) const { return Candidates(name).First(); }

    // The item of that full name; only when there is none, the first of that Name part under
    // any owner. With sales.Orders and dbo.Orders both present, dbo.Orders finds dbo.Orders.
    T *ByNameOrBareName(const TQFSQLObjectName &name) const
    {
        if (T *item = ByName(name))
            return item;
        return ByBareName(name.Name);
    }

private:
    static quint64 hashOf(const T &item) { return Hash()(FiledNameOf(item)); }

    void fileNewItems() const
    {
        for (; m_filed < m_items.Count(); ++m_filed) {
            T *item = m_items.At(m_filed);
            m_index.Append(item, hashOf(*item));
        }
    }

    // Takes a filed item out of the index. It lies in the bucket of its name as it is, unless
    // the name was set directly since it was filed; then the buckets are searched for it.
    void unfile(const T *item) const
    {
        if (!m_index.Remove(item, hashOf(*item)))
            m_index.RemoveAnywhere(item);
    }

    void invalidate() const
    {
        m_index.Clear();
        m_filed = 0;
    }

    TQFOwnedList<T> m_items;
    // The filed items by the hash of their name, in list order within a bucket. Where an item
    // is filed is not remembered apart: it is the bucket of its name unless the name was set
    // directly, and only a rename has to search for it then.
    mutable TQFNameIndex<T> m_index;
    // Items [0, m_filed) are in the index.
    mutable int m_filed = 0;
};

} // namespace kestrum
