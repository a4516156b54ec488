#pragma once

#include <memory>
#include <vector>

namespace kestrum {

class TQFPositionAwareItemList;

// An item that knows its index in the list that holds it. Positions are kept lazily: after
// an insertion or removal in the middle of a list, the first request for a position
// renumbers the items from the first stale index to the end, once.
class TQFPositionAwareItem
{
public:
    TQFPositionAwareItem() = default;
    virtual ~TQFPositionAwareItem() = default;
    TQFPositionAwareItem(const TQFPositionAwareItem &) = delete;
    TQFPositionAwareItem &operator=(const TQFPositionAwareItem &) = delete;

    // The item's index in its list; raises EQFInvalidCall when the item is in no list.
    virtual int GetPosition() const;
    virtual TQFPositionAwareItemList *GetOwner() const { return m_owner; }
    virtual void SetPosition(int position) { m_position = position; }
    virtual void SetOwner(TQFPositionAwareItemList *owner) { m_owner = owner; }

    int Position() const { return GetPosition(); }
    TQFPositionAwareItemList *Owner() const { return GetOwner(); }
    // The stored position as it stands, without bringing the list up to date (-1 when unknown).
    int RawPosition() const { return m_position; }

private:
    TQFPositionAwareItemList *m_owner = nullptr;
    int m_position = -1;
};

// A list that owns its items and keeps their positions.
class TQFPositionAwareItemList
{
public:
    TQFPositionAwareItemList() = default;
    virtual ~TQFPositionAwareItemList();
    TQFPositionAwareItemList(const TQFPositionAwareItemList &) = delete;
    TQFPositionAwareItemList &operator=(const TQFPositionAwareItemList &) = delete;

    int Count() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }

    // nullptr when index < 0 or >= Count.
    TQFPositionAwareItem *Get(int index) const;
    // Replaces the item at index, which takes this list as owner and index as position; the
    // item it replaces is handed back.
    std::unique_ptr<TQFPositionAwareItem> Put(int index, std::unique_ptr<TQFPositionAwareItem> item);
    int Add(std::unique_ptr<TQFPositionAwareItem> item);
    void Insert(int index, std::unique_ptr<TQFPositionAwareItem> item);
    // Removes the item and hands it back with no owner and position -1.
    std::unique_ptr<TQFPositionAwareItem> Extract(int index);
    void Delete(int index) { Extract(index); }
    // Removes count items from index on in one step and hands them back.
    std::vector<std::unique_ptr<TQFPositionAwareItem>> ExtractRange(int index, int count);
    // Inserts the items at index in one step.
    void InsertRange(int index, std::vector<std::unique_ptr<TQFPositionAwareItem>> items);
    virtual void Clear();

    // Gives every item from the first stale index on its true position.
    void UpdatePositions() const;
    bool IndexesCurrent() const { return m_indexesCurrent; }
    int LastValidIndex() const { return m_lastValidIndex; }

private:
    void checkIndex(int index, int limit) const;

    std::vector<std::unique_ptr<TQFPositionAwareItem>> m_items;
    mutable bool m_indexesCurrent = true;
    mutable int m_lastValidIndex = -1;
};

// A position-aware list of one item class.
template <class T>
class TQFTypedPositionAwareList : public TQFPositionAwareItemList
{
public:
    T *Get(int index) const { return static_cast<T *>(TQFPositionAwareItemList::Get(index)); }
    T *operator[](int index) const { return Get(index); }
    T *First() const { return Get(0); }
    T *Last() const { return Get(Count() - 1); }
    int Add(std::unique_ptr<T> item) { return TQFPositionAwareItemList::Add(std::move(item)); }
    T *AddNew()
    {
        auto item = std::make_unique<T>();
        T *raw = item.get();
        Add(std::move(item));
        return raw;
    }
    void Insert(int index, std::unique_ptr<T> item) { TQFPositionAwareItemList::Insert(index, std::move(item)); }
    T *InsertNew(int index)
    {
        auto item = std::make_unique<T>();
        T *raw = item.get();
        Insert(index, std::move(item));
        return raw;
    }
    std::unique_ptr<T> Extract(int index)
    {
        return std::unique_ptr<T>(static_cast<T *>(TQFPositionAwareItemList::Extract(index).release()));
    }
};

} // namespace kestrum
