#pragma once

#include "model/model_text.h"

#include <QHash>
#include <QString>
#include <vector>

namespace kestrum {

// Pairs the items of one side (columns, parameters, constraints) with those of the other by
// name, without regard to case: the other side's items are added in their order, and each
// item of the first side takes the first item of its name nobody has taken yet. What is left
// is found on the other side only.
template <class T>
class TNamePairing
{
public:
    void Add(const QString &name, T *item)
    {
        m_byKey[NameKey(name)].push_back(m_items.size());
        m_items.push_back({item, false});
    }

    // The first untaken item of the name, now taken; null when there is none.
    T *Take(const QString &name)
    {
        const auto found = m_byKey.constFind(NameKey(name));
        if (found == m_byKey.constEnd())
            return nullptr;
        for (std::size_t index : *found) {
            Entry &entry = m_items[index];
            if (!entry.taken) {
                entry.taken = true;
                return entry.item;
            }
        }
        return nullptr;
    }

    // The items nobody took, in the order they were added.
    std::vector<T *> Remaining() const
    {
        std::vector<T *> result;
        for (const Entry &entry : m_items)
            if (!entry.taken)
                result.push_back(entry.item);
        return result;
    }

private:
    struct Entry
    {
        T *item;
        bool taken;
    };
    std::vector<Entry> m_items;
    QHash<QString, std::vector<std::size_t>> m_byKey;
};

} // namespace kestrum
