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
        if (!m_byKey.isEmpty())
            m_byKey[NameKey(name)].push_back(m_items.size());
        m_items.push_back({name, item, false});
    }

    // The first untaken item of the name, now taken; null when there is none.
    T *Take(const QString &name)
    {
        // A comparison pairs millions of items, nearly all in lists of a few: those are
        // searched from the front (SameText holds exactly for names of equal keys), and only
        // long lists are indexed by key.
        if (m_items.size() <= kSearchedUpTo) {
            for (Entry &entry : m_items) {
                if (!entry.taken && SameText(entry.name, name)) {
                    entry.taken = true;
                    return entry.item;
                }
            }
            return nullptr;
        }
        if (m_byKey.isEmpty()) {
            for (std::size_t index = 0; index < m_items.size(); ++index)
                m_byKey[NameKey(m_items[index].name)].push_back(index);
        }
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
    static constexpr std::size_t kSearchedUpTo = 16;

    struct Entry
    {
        QString name;
        T *item;
        bool taken;
    };
    std::vector<Entry> m_items;
    // Built by the first Take on a long list; kept up to date by Add from then on.
    QHash<QString, std::vector<std::size_t>> m_byKey;
};

} // namespace kestrum
