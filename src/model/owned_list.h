#pragma once

#include "foundation/empty_text.h"
#include "foundation/exceptions.h"

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <bit>
#include <memory>
#include <new>
#include <typeinfo>
#include <utility>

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
//
// The list is one pointer wide and its items live in one block with their count and room: most
// model objects carry lists (extended properties above all) that stay empty and take no block,
// and a script of large tables holds hundreds of thousands of short lists (columns, keys,
// parameters), for which a vector's own allocation would cost as much as their items.
template <class T>
class TQFOwnedList
{
public:
    using const_iterator = const std::unique_ptr<T> *;

    TQFOwnedList() = default;
    TQFOwnedList(const TQFOwnedList &other)
    {
        try {
            AppendCopiesOf(other);
        } catch (...) {
            Clear();
            throw;
        }
    }
    TQFOwnedList(TQFOwnedList &&other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
    TQFOwnedList &operator=(const TQFOwnedList &other)
    {
        if (this != &other) {
            TQFOwnedList copy(other);
            std::swap(m_block, copy.m_block);
        }
        return *this;
    }
    TQFOwnedList &operator=(TQFOwnedList &&other) noexcept
    {
        if (this != &other) {
            Clear();
            m_block = std::exchange(other.m_block, nullptr);
        }
        return *this;
    }
    ~TQFOwnedList() { Clear(); }

    int Count() const { return m_block ? int(m_block->size) : 0; }
    bool IsEmpty() const { return Count() == 0; }

    // Raises EQFIndexOutOfBounds for an index outside the list.
    T *At(int index) const
    {
        checkIndex(index);
        return slots()[index].get();
    }
    T *First() const { return IsEmpty() ? nullptr : slots()[0].get(); }
    T *Last() const { return IsEmpty() ? nullptr : slots()[Count() - 1].get(); }

    // Takes ownership; returns the item, which stays valid as long as it is in the list.
    template <class U>
    U *Add(std::unique_ptr<U> item)
    {
        U *raw = item.get();
        makeRoom(Count() + 1);
        new (slots() + m_block->size) std::unique_ptr<T>(std::move(item));
        ++m_block->size;
        return raw;
    }
    template <class U>
    U *Insert(int index, std::unique_ptr<U> item)
    {
        if (index < 0 || index > Count())
            checkIndex(index);
        U *raw = item.get();
        makeRoom(Count() + 1);
        std::unique_ptr<T> *all = slots();
        const int count = Count();
        if (index == count) {
            new (all + count) std::unique_ptr<T>(std::move(item));
        } else {
            new (all + count) std::unique_ptr<T>(std::move(all[count - 1]));
            std::move_backward(all + index, all + count - 1, all + count);
            all[index] = std::move(item);
        }
        ++m_block->size;
        return raw;
    }
    // Removes the item from the list and hands it to the caller.
    std::unique_ptr<T> Take(int index)
    {
        checkIndex(index);
        std::unique_ptr<T> *all = slots();
        const int count = Count();
        std::unique_ptr<T> item = std::move(all[index]);
        std::move(all + index + 1, all + count, all + index);
        all[count - 1].~unique_ptr();
        --m_block->size;
        return item;
    }
    void Remove(int index) { Take(index); }
    void Clear()
    {
        if (!m_block)
            return;
        std::unique_ptr<T> *all = slots();
        for (quint32 i = m_block->size; i > 0; --i)
            all[i - 1].~unique_ptr();
        ::operator delete(m_block);
        m_block = nullptr;
    }
    // Gives back the room kept for items not yet added, once a list is complete.
    void Squeeze()
    {
        if (m_block && m_block->size < m_block->capacity)
            resize(m_block->size);
    }

    int IndexOf(const T *item) const
    {
        for (int i = 0; i < Count(); ++i)
            if (slots()[i].get() == item)
                return i;
        return -1;
    }

    // Appends a deep copy of every item of other.
    void AppendCopiesOf(const TQFOwnedList &other)
    {
        if (other.IsEmpty())
            return;
        makeRoom(Count() + other.Count(), true);
        for (const auto &item : other)
            Add(CloneOwned<T>(*item));
    }

    const_iterator begin() const { return m_block ? slots() : nullptr; }
    const_iterator end() const { return m_block ? slots() + m_block->size : nullptr; }

private:
    struct Block
    {
        quint32 size;
        quint32 capacity;
    };
    static_assert(sizeof(Block) % alignof(std::unique_ptr<T>) == 0, "the items follow the block's count and room");

    std::unique_ptr<T> *slots() const
    {
        return reinterpret_cast<std::unique_ptr<T> *>(reinterpret_cast<char *>(m_block) + sizeof(Block));
    }
    void checkIndex(int index) const
    {
        if (index < 0 || index >= Count())
            throw EQFIndexOutOfBounds(QStringLiteral("Index %1 out of bounds (valid range: 0 to %2)")
                                          .arg(index)
                                          .arg(Count() - 1));
    }
    // Room for needed items: exactly that much when asked, else the next power of two (so
    // that a list squeezed to three items takes a fourth, a table's index after its key and
    // checks, without room for six).
    void makeRoom(int needed, bool exact = false)
    {
        const quint32 room = m_block ? m_block->capacity : 0;
        if (quint32(needed) <= room)
            return;
        resize(exact ? quint32(needed) : std::bit_ceil(quint32(needed)));
    }
    // Moves the items into a block with room for capacity items (at least their count).
    void resize(quint32 capacity)
    {
        const quint32 count = m_block ? m_block->size : 0;
        if (capacity == 0) {
            Clear();
            return;
        }
        auto *block = static_cast<Block *>(::operator new(sizeof(Block) + capacity * sizeof(std::unique_ptr<T>)));
        block->size = count;
        block->capacity = capacity;
        auto *moved = reinterpret_cast<std::unique_ptr<T> *>(reinterpret_cast<char *>(block) + sizeof(Block));
        if (m_block) {
            std::unique_ptr<T> *all = slots();
            for (quint32 i = 0; i < count; ++i) {
                new (moved + i) std::unique_ptr<T>(std::move(all[i]));
                all[i].~unique_ptr();
            }
            ::operator delete(m_block);
        }
        m_block = block;
    }

    Block *m_block = nullptr;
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
