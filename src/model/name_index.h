#pragma once

#include <QtGlobal>
#include <algorithm>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace kestrum {

// The buckets of a name index: items filed by a 64-bit hash of their name, each bucket keeping
// its items in the order they were put there.
//
// A large script files hundreds of thousands of objects, nearly all under a name of their
// own, and the index lives through the whole reading. So it keeps no names, only their
// hashes: one flat table of 16-byte slots (linear probing, at most three quarters full), a
// slot holding its single item in place and only a bucket of several items (objects of one
// name under different owners, the operations on one object) in a block of its own. Items of
// two names with equal hashes share a bucket; the list that owns the index compares names.
template <class T>
class TQFNameIndex
{
public:
    TQFNameIndex() = default;
    TQFNameIndex(const TQFNameIndex &) = delete;
    TQFNameIndex &operator=(const TQFNameIndex &) = delete;
    ~TQFNameIndex() { Clear(); }

    // Frees every bucket and the table.
    void Clear()
    {
        for (quint32 i = 0; i < capacity(); ++i)
            if (m_slots[i].many())
                delete m_slots[i].items.many;
        m_slots.reset();
        m_mask = 0;
        m_used = 0;
    }

    // The items filed under hash, in bucket order; empty when there are none. Valid until the
    // index changes.
    std::span<T *const> Bucket(quint64 hash) const
    {
        const Slot *slot = find(hash);
        return slot ? slot->bucket() : std::span<T *const>();
    }

    // Puts item at the end of the bucket of hash.
    void Append(T *item, quint64 hash)
    {
        Slot &slot = slotFor(hash);
        if (slot.empty())
            slot.items.single = item;
        else
            slot.extend().push_back(item);
    }

    // Puts item into the bucket of hash after the leading items for which comesBefore holds:
    // a bucket in list order stays so when comesBefore tells the items before item in the list.
    template <class ComesBefore>
    void Insert(T *item, quint64 hash, ComesBefore comesBefore)
    {
        Slot &slot = slotFor(hash);
        if (slot.empty()) {
            slot.items.single = item;
            return;
        }
        std::vector<T *> &bucket = slot.extend();
        auto at = bucket.begin();
        while (at != bucket.end() && comesBefore(*at))
            ++at;
        bucket.insert(at, item);
    }

    // Whether item is in the bucket of hash.
    bool Holds(const T *item, quint64 hash) const
    {
        const std::span<T *const> bucket = Bucket(hash);
        return std::find(bucket.begin(), bucket.end(), item) != bucket.end();
    }

    // Takes item out of the bucket of hash; false when it is not there.
    bool Remove(const T *item, quint64 hash)
    {
        Slot *slot = find(hash);
        return slot && removeFrom(*slot, item);
    }

    // Takes item out of whichever bucket holds it, by a walk over the whole table: for an item
    // whose name was set since it was filed. False when no bucket holds it.
    bool RemoveAnywhere(const T *item)
    {
        for (quint32 i = 0; i < capacity(); ++i)
            if (!m_slots[i].empty() && removeFrom(m_slots[i], item))
                return true;
        return false;
    }

private:
    // The lowest bit of the stored hash tells a slot of one item from one of several, so two
    // hashes that differ there alone share a bucket.
    static constexpr quint64 kManyBit = 1;

    struct Slot
    {
        quint64 hash = 0;
        union {
            T *single;
            std::vector<T *> *many;
        } items{nullptr};

        bool many() const { return hash & kManyBit; }
        bool empty() const { return !many() && !items.single; }
        quint64 key() const { return hash & ~kManyBit; }
        std::span<T *const> bucket() const
        {
            if (many())
                return *items.many;
            return std::span<T *const>(&items.single, 1);
        }
        // The bucket of an occupied slot as a block of its own, to take a further item.
        std::vector<T *> &extend()
        {
            if (!many()) {
                auto block = std::make_unique<std::vector<T *>>();
                block->reserve(2);
                block->push_back(items.single);
                items.many = block.release();
                hash |= kManyBit;
            }
            return *items.many;
        }
    };

    static quint64 keyOf(quint64 hash) { return hash & ~kManyBit; }
    quint32 capacity() const { return m_slots ? m_mask + 1 : 0; }
    quint32 home(quint64 key) const { return quint32(key >> 1) & m_mask; }

    const Slot *find(quint64 hash) const
    {
        if (!m_used)
            return nullptr;
        const quint64 key = keyOf(hash);
        for (quint32 i = home(key);; i = (i + 1) & m_mask) {
            const Slot &slot = m_slots[i];
            if (slot.empty())
                return nullptr;
            if (slot.key() == key)
                return &slot;
        }
    }
    Slot *find(quint64 hash) { return const_cast<Slot *>(std::as_const(*this).find(hash)); }

    // The slot of hash, taken when there is none yet (an empty slot to be filled by the caller).
    Slot &slotFor(quint64 hash)
    {
        if (Slot *slot = find(hash))
            return *slot;
        if ((m_used + 1) * 4 > capacity() * 3)
            grow();
        const quint64 key = keyOf(hash);
        quint32 i = home(key);
        while (!m_slots[i].empty())
            i = (i + 1) & m_mask;
        ++m_used;
        m_slots[i].hash = key;
        return m_slots[i];
    }

    void grow()
    {
        const quint32 oldCapacity = capacity();
        std::unique_ptr<Slot[]> old = std::move(m_slots);
        const quint32 newCapacity = oldCapacity ? oldCapacity * 2 : 16;
        m_slots = std::make_unique<Slot[]>(newCapacity);
        m_mask = newCapacity - 1;
        for (quint32 j = 0; j < oldCapacity; ++j) {
            if (old[j].empty())
                continue;
            quint32 i = home(old[j].key());
            while (!m_slots[i].empty())
                i = (i + 1) & m_mask;
            m_slots[i] = old[j];
        }
    }

    // Takes item out of the bucket of slot, emptying the slot when it was the last one.
    bool removeFrom(Slot &slot, const T *item)
    {
        if (!slot.many()) {
            if (slot.items.single != item)
                return false;
            vacate(slot);
            return true;
        }
        std::vector<T *> &bucket = *slot.items.many;
        const auto at = std::find(bucket.begin(), bucket.end(), item);
        if (at == bucket.end())
            return false;
        bucket.erase(at);
        if (bucket.size() == 1) {
            T *last = bucket.front();
            delete slot.items.many;
            slot.items.single = last;
            slot.hash &= ~kManyBit;
        }
        return true;
    }

    // Empties a slot of one item and moves later slots of its probe run back, so that a
    // search still ends at the first empty slot (no markers of removed slots pile up).
    void vacate(Slot &slot)
    {
        quint32 hole = quint32(&slot - m_slots.get());
        m_slots[hole] = Slot();
        --m_used;
        for (quint32 i = (hole + 1) & m_mask; !m_slots[i].empty(); i = (i + 1) & m_mask) {
            const quint32 wanted = home(m_slots[i].key());
            // The slot may move back to the hole unless its home lies after the hole, up to it.
            const bool homeInRun = ((i - wanted) & m_mask) < ((i - hole) & m_mask);
            if (homeInRun)
                continue;
            m_slots[hole] = m_slots[i];
            m_slots[i] = Slot();
            hole = i;
        }
    }

    std::unique_ptr<Slot[]> m_slots;
    quint32 m_mask = 0;
    quint32 m_used = 0;
};

} // namespace kestrum
