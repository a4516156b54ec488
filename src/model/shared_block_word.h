#pragma once

#include <QExplicitlySharedDataPointer>
#include <QtGlobal>

namespace kestrum {

// A shared block held as a plain word by an owner that keeps a few tag bits beside it (a
// constraint's parts pointer): the word's reference taken back (AdoptedBlock) or another
// reference to the same block (SharedBlock). The owner clears its tag bits first.
template <class Data>
QExplicitlySharedDataPointer<Data> AdoptedBlock(quintptr word)
{
    static_assert(alignof(Data) >= 8, "the three lowest bits of a word are the holder's");
    return QExplicitlySharedDataPointer<Data>(reinterpret_cast<Data *>(word), QAdoptSharedDataTag{});
}

template <class Data>
QExplicitlySharedDataPointer<Data> SharedBlock(quintptr word)
{
    return QExplicitlySharedDataPointer<Data>(reinterpret_cast<Data *>(word));
}

} // namespace kestrum
