/*
 * Owns items in a vector and numbers them lazily. Items 0 to m_lastValidIndex hold their true
 * position, and m_indexesCurrent says that this covers the whole list. Insert and Extract in the
 * middle pull that mark down where needed, and UpdatePositions, reached through an item's
 * GetPosition, renumbers what lies above it. An edit has to keep both fields in step with the
 * vector, or items report wrong positions.
 */
#include "position_aware_list.h"

#include "exceptions.h"

#include <iterator>

namespace kestrum {

int TQFPositionAwareItem::GetPosition() const
{
    if (!m_owner)
        throw EQFInvalidCall(
            QStringLiteral("Unable to determine item's position in list because item not contained in a list"));
    m_owner->UpdatePositions();
    return m_position;
}

TQFPositionAwareItemList::~TQFPositionAwareItemList()
{
    TQFPositionAwareItemList::Clear();
}

// The limit is inclusive: Count() - 1 where an item must exist, Count() for an insertion point. An
// empty list thus rejects every index in the first case and accepts only 0 in the second.
void TQFPositionAwareItemList::checkIndex(int index, int limit) const
{
    if (index < 0 || index > limit)
        throw EQFIndexOutOfBounds(
            QStringLiteral("Index %1 out of bounds (valid range: 0 to %2)").arg(index).arg(limit));
}

TQFPositionAwareItem *TQFPositionAwareItemList::Get(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[size_t(index)].get();
}

std::unique_ptr<TQFPositionAwareItem> TQFPositionAwareItemList::Put(int index, std::unique_ptr<TQFPositionAwareItem> item)
{
    checkIndex(index, Count() - 1);
    item->SetOwner(this);
    item->SetPosition(index);
    // Moved out before the slot is overwritten, as the assignment would otherwise destroy the old
    // item.
    std::unique_ptr<TQFPositionAwareItem> old = std::move(m_items[size_t(index)]);
    m_items[size_t(index)] = std::move(item);
    if (old) {
        old->SetOwner(nullptr);
        old->SetPosition(-1);
    }
    return old;
}

int TQFPositionAwareItemList::Add(std::unique_ptr<TQFPositionAwareItem> item)
{
    item->SetOwner(this);
    // While the list is current the mark sits on the last item, so the next number is the new
    // index. Otherwise the item joins the stale part and waits for renumbering.
    if (m_indexesCurrent) {
        ++m_lastValidIndex;
        item->SetPosition(m_lastValidIndex);
    } else {
        item->SetPosition(-1);
    }
    m_items.push_back(std::move(item));
    return Count() - 1;
}

void TQFPositionAwareItemList::Insert(int index, std::unique_ptr<TQFPositionAwareItem> item)
{
    checkIndex(index, Count());
    if (index == Count()) {
        Add(std::move(item));
        return;
    }
    item->SetOwner(this);
    if (m_indexesCurrent) {
        if (m_lastValidIndex != Count() - 1)
            throw EQFInternalError(QStringLiteral(
                "LastValidIndex value is incorrect for Insert operation with Index < Count and Indexes Current"));
        // With five items and index 2, the new item gets position 2 and the mark; the old items 2
        // to 4 move to 3 to 5 but keep their stale numbers until UpdatePositions runs.
        m_indexesCurrent = false;
        m_lastValidIndex = index;
        item->SetPosition(index);
    } else if (index <= m_lastValidIndex) {
        m_lastValidIndex = index;
        item->SetPosition(index);
    } else {
        item->SetPosition(-1);
    }
    m_items.insert(m_items.begin() + index, std::move(item));
}

std::unique_ptr<TQFPositionAwareItem> TQFPositionAwareItemList::Extract(int index)
{
    checkIndex(index, Count() - 1);
    if (m_indexesCurrent) {
        // Removing the last item shifts no other, so the list stays current.
        if (index == Count() - 1) {
            --m_lastValidIndex;
        } else {
            if (m_lastValidIndex != Count() - 1)
                throw EQFInternalError(QStringLiteral("Extract: Indexes are current but Last Valid Index < Count!"));
            m_indexesCurrent = false;
            m_lastValidIndex = index - 1;
        }
    } else if (m_lastValidIndex >= index) {
        m_lastValidIndex = index - 1;
    }
    std::unique_ptr<TQFPositionAwareItem> item = std::move(m_items[size_t(index)]);
    m_items.erase(m_items.begin() + index);
    item->SetOwner(nullptr);
    item->SetPosition(-1);
    return item;
}

std::vector<std::unique_ptr<TQFPositionAwareItem>> TQFPositionAwareItemList::ExtractRange(int index, int count)
{
    std::vector<std::unique_ptr<TQFPositionAwareItem>> taken;
    if (count <= 0)
        return taken;
    checkIndex(index, Count() - 1);
    checkIndex(index + count - 1, Count() - 1);
    // Needed before the mark is set to index - 1 below: with the mark at 1 and index 5, raising it
    // to 4 would pass off stale items 2 to 4 as numbered.
    UpdatePositions();
    taken.reserve(size_t(count));
    for (int i = index; i < index + count; ++i) {
        m_items[size_t(i)]->SetOwner(nullptr);
        m_items[size_t(i)]->SetPosition(-1);
        taken.push_back(std::move(m_items[size_t(i)]));
    }
    m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
    if (index < Count()) {
        m_indexesCurrent = false;
        m_lastValidIndex = index - 1;
    } else {
        m_lastValidIndex = Count() - 1;
    }
    return taken;
}

void TQFPositionAwareItemList::InsertRange(int index, std::vector<std::unique_ptr<TQFPositionAwareItem>> items)
{
    if (items.empty())
        return;
    checkIndex(index, Count());
    UpdatePositions();
    const bool atEnd = index == Count();
    for (auto &item : items) {
        item->SetOwner(this);
        item->SetPosition(-1);
    }
    m_items.insert(m_items.begin() + index, std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    m_indexesCurrent = false;
    m_lastValidIndex = index - 1;
    // Nothing follows appended items, so they are numbered at once and the list ends up current.
    if (atEnd)
        UpdatePositions();
}

void TQFPositionAwareItemList::Clear()
{
    m_items.clear();
    // An empty list counts as current, with the mark at -1 so that the next Add yields position 0.
    m_indexesCurrent = true;
    m_lastValidIndex = -1;
}

void TQFPositionAwareItemList::UpdatePositions() const
{
    if (m_indexesCurrent)
        return;
    for (int i = m_lastValidIndex + 1; i < Count(); ++i)
        m_items[size_t(i)]->SetPosition(i);
    m_indexesCurrent = true;
    m_lastValidIndex = Count() - 1;
}

} // namespace kestrum
