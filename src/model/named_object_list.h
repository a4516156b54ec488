#pragma once

#include "model/model_text.h"
#include "model/object_name.h"
#include "model/owned_list.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

namespace kestrum {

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

template <class T>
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
        const QString key = keyOf(item);
        const auto current = m_byKey.constFind(key);
        if (current != m_byKey.constEnd() && std::find(current->begin(), current->end(), item) != current->end())
            return; // filed under its name as it is
        const auto holding = bucketHolding(item);
        if (holding == m_byKey.end())
            return; // not filed yet: the next lookup files it under its name as it is then
        removeFrom(holding, item);
        T *mutableItem = const_cast<T *>(item);
        std::vector<T *> &bucket = m_byKey[key];
        const int position = m_items.IndexOf(item);
        auto at = bucket.begin();
        while (at != bucket.end() && m_items.IndexOf(*at) < position)
            ++at;
        bucket.insert(at, mutableItem);
    }

    // The items whose Name equals name without regard to case, in list order.
    const std::vector<T *> &Candidates(QStringView name) const
    {
        static const std::vector<T *> none;
        fileNewItems();
        const auto bucket = m_byKey.constFind(NameKey(name));
        return bucket == m_byKey.constEnd() ? none : *bucket;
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
        const auto &candidates = Candidates(name.Name);
        for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
            if (const TQFSQLObjectName *itemName = NameOfItem(**it); itemName && name.Equals(*itemName))
                return *it;
        return nullptr;
    }

    // The first item whose Name part equals name without regard to case, whatever its owner.
    T *ByBareName(QStringView name) const
    {
        const auto &candidates = Candidates(name);
        return candidates.empty() ? nullptr : candidates.front();
    }

    // The item of that full name; only when there is none, the first of that Name part under
    // any owner. With sales.Orders and dbo.Orders both present, dbo.Orders finds dbo.Orders.
    T *ByNameOrBareName(const TQFSQLObjectName &name) const
    {
        if (T *item = ByName(name))
            return item;
        return ByBareName(name.Name);
    }

private:
    static QString keyOf(const T *item)
    {
        const TQFSQLObjectName *name = NameOfItem(*item);
        return name ? NameKey(name->Name) : QString();
    }

    void fileNewItems() const
    {
        for (; m_filed < m_items.Count(); ++m_filed) {
            T *item = m_items.At(m_filed);
            m_byKey[keyOf(item)].push_back(item);
        }
    }

    using Buckets = QHash<QString, std::vector<T *>>;

    // The bucket that holds a filed item; end() for an item not filed.
    typename Buckets::iterator bucketHolding(const T *item) const
    {
        for (auto bucket = m_byKey.begin(); bucket != m_byKey.end(); ++bucket)
            if (std::find(bucket->begin(), bucket->end(), item) != bucket->end())
                return bucket;
        return m_byKey.end();
    }

    void removeFrom(typename Buckets::iterator bucket, const T *item) const
    {
        std::erase(*bucket, item);
        if (bucket->empty())
            m_byKey.erase(bucket);
    }

    // Takes a filed item out of the index. It lies in the bucket of its name as it is, unless
    // the name was set directly since it was filed; then the buckets are searched for it.
    void unfile(const T *item) const
    {
        auto bucket = m_byKey.find(keyOf(item));
        if (bucket == m_byKey.end() || std::find(bucket->begin(), bucket->end(), item) == bucket->end())
            bucket = bucketHolding(item);
        if (bucket != m_byKey.end())
            removeFrom(bucket, item);
    }

    void invalidate() const
    {
        m_byKey.clear();
        m_filed = 0;
    }

    TQFOwnedList<T> m_items;
    // Name key -> the filed items of that name, in list order. Where an item is filed is not
    // remembered apart: it is the bucket of its name unless the name was set directly, and
    // only a rename has to search for it then.
    mutable Buckets m_byKey;
    // Items [0, m_filed) are in the index.
    mutable int m_filed = 0;
};

} // namespace kestrum
