#pragma once

#include "foundation/empty_text.h"
#include "foundation/exceptions.h"

#include <QString>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

namespace kestrum {

// Deep copy of one model object. Polymorphic model classes provide Clone() (returning a
// pointer to their hierarchy's root); every class of such a hierarchy overrides it, so the
// copy has the dynamic type of the original and the downcast below is sound. Plain data
// classes are copied through their copy constructor.
template <class T>
std::unique_ptr<T> CloneOwned(const T &item)
{
    if constexpr (requires { item.Clone(); }) {
        auto copy = item.Clone();
        if (typeid(*copy) != typeid(item))
            throw EQFInternalError(QStringLiteral("Clone of %1 produced a %2")
                                       .arg(QString::fromLatin1(typeid(item).name()),
                                            QString::fromLatin1(typeid(*copy).name())));
        return std::unique_ptr<T>(static_cast<T *>(copy.release()));
    } else {
        return std::make_unique<T>(item);
    }
}

// A list that owns its items and frees them with itself. Copying the list copies every item
// (deep copy), so a model object that holds such lists gets a deep copy constructor for free.
template <class T>
class TQFOwnedList
{
public:
    using Items = std::vector<std::unique_ptr<T>>;
    using const_iterator = typename Items::const_iterator;

    TQFOwnedList() = default;
    TQFOwnedList(const TQFOwnedList &other) { AppendCopiesOf(other); }
    TQFOwnedList(TQFOwnedList &&) noexcept = default;
    TQFOwnedList &operator=(const TQFOwnedList &other)
    {
        if (this != &other) {
            TQFOwnedList copy(other);
            m_items.swap(copy.m_items);
        }
        return *this;
    }
    TQFOwnedList &operator=(TQFOwnedList &&) noexcept = default;

    int Count() const { return m_items ? int(m_items->size()) : 0; }
    bool IsEmpty() const { return !m_items || m_items->empty(); }

    // Raises EQFIndexOutOfBounds for an index outside the list.
    T *At(int index) const
    {
        checkIndex(index);
        return (*m_items)[size_t(index)].get();
    }
    T *First() const { return IsEmpty() ? nullptr : m_items->front().get(); }
    T *Last() const { return IsEmpty() ? nullptr : m_items->back().get(); }

    // Takes ownership; returns the item, which stays valid as long as it is in the list.
    template <class U>
    U *Add(std::unique_ptr<U> item)
    {
        U *raw = item.get();
        items().push_back(std::move(item));
        return raw;
    }
    template <class U>
    U *Insert(int index, std::unique_ptr<U> item)
    {
        if (index < 0 || index > Count())
            checkIndex(index);
        U *raw = item.get();
        Items &all = items();
        all.insert(all.begin() + index, std::move(item));
        return raw;
    }
    // Removes the item from the list and hands it to the caller.
    std::unique_ptr<T> Take(int index)
    {
        checkIndex(index);
        std::unique_ptr<T> item = std::move((*m_items)[size_t(index)]);
        m_items->erase(m_items->begin() + index);
        return item;
    }
    void Remove(int index) { Take(index); }
    void Clear() { m_items.reset(); }

    int IndexOf(const T *item) const
    {
        for (int i = 0; i < Count(); ++i)
            if ((*m_items)[size_t(i)].get() == item)
                return i;
        return -1;
    }

    // Appends a deep copy of every item of other.
    void AppendCopiesOf(const TQFOwnedList &other)
    {
        if (other.IsEmpty())
            return;
        Items &all = items();
        all.reserve(all.size() + other.m_items->size());
        for (const auto &item : *other.m_items)
            all.push_back(CloneOwned<T>(*item));
    }

    const_iterator begin() const { return m_items ? m_items->cbegin() : none().cbegin(); }
    const_iterator end() const { return m_items ? m_items->cend() : none().cend(); }

private:
    void checkIndex(int index) const
    {
        if (index < 0 || index >= Count())
            throw EQFIndexOutOfBounds(QStringLiteral("Index %1 out of bounds (valid range: 0 to %2)")
                                          .arg(index)
                                          .arg(Count() - 1));
    }
    Items &items()
    {
        if (!m_items)
            m_items = std::make_unique<Items>();
        return *m_items;
    }
    static const Items &none()
    {
        static const Items empty;
        return empty;
    }

    // Created with the first item: most model objects carry lists (extended properties above
    // all) that stay empty, and an absent list takes one pointer instead of a whole vector.
    std::unique_ptr<Items> m_items;
};

// One owned object that may be absent. Copying copies the object (deep copy).
template <class T>
class TQFOwned
{
public:
    TQFOwned() = default;
    TQFOwned(std::unique_ptr<T> object) : m_object(std::move(object)) {}
    TQFOwned(const TQFOwned &other) : m_object(other.m_object ? CloneOwned<T>(*other.m_object) : nullptr) {}
    TQFOwned(TQFOwned &&) noexcept = default;
    TQFOwned &operator=(const TQFOwned &other)
    {
        if (this != &other)
            m_object = other.m_object ? CloneOwned<T>(*other.m_object) : nullptr;
        return *this;
    }
    TQFOwned &operator=(TQFOwned &&) noexcept = default;
    TQFOwned &operator=(std::unique_ptr<T> object)
    {
        m_object = std::move(object);
        return *this;
    }

    T *get() const { return m_object.get(); }
    T *operator->() const { return m_object.get(); }
    T &operator*() const { return *m_object; }
    explicit operator bool() const { return bool(m_object); }

    // The object, created with its default constructor when absent.
    T &Ensure()
    {
        if (!m_object)
            m_object = std::make_unique<T>();
        return *m_object;
    }
    std::unique_ptr<T> Take() { return std::move(m_object); }
    void Reset() { m_object.reset(); }

    // Sets one member of the object. An absent object is created only for a value worth
    // keeping, so that clearing a member of a block most owners lack costs nothing.
    template <class V>
    void SetMember(V T::*member, const V &value, bool worthKeeping)
    {
        if (m_object || worthKeeping)
            Ensure().*member = value;
    }

private:
    std::unique_ptr<T> m_object;
};

} // namespace kestrum
