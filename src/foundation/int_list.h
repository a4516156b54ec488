#pragma once

#include <vector>

namespace kestrum {

// A list of (32-bit key, non-owning object, tag) entries that can be sorted by key.
class TQFIntList
{
public:
    struct Entry
    {
        int key = 0;
        void *object = nullptr;
        int tag = 0;
    };

    int Count() const { return int(m_entries.size()); }
    int Add(int key, void *object = nullptr, int tag = 0);
    void Delete(int index);
    void Clear() { m_entries.clear(); }

    const Entry &At(int index) const;
    Entry &At(int index);
    int Keys(int index) const { return At(index).key; }
    void *Objects(int index) const { return At(index).object; }
    int Tags(int index) const { return At(index).tag; }

    // Index of the first entry with the key, or -1.
    int IndexOfKey(int key) const;
    // Stable sort by key: entries with equal keys keep their order.
    void Sort();

private:
    void checkIndex(int index) const;
    std::vector<Entry> m_entries;
};

} // namespace kestrum
