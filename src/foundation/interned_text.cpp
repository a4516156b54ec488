#include "foundation/interned_text.h"

#include <QHash>
#include <mutex>
#include <unordered_set>

namespace kestrum {
namespace {

struct TextHash
{
    size_t operator()(const QString &text) const { return qHash(text); }
};

// The elements of an unordered set stay where they are when it grows, so handles stay valid.
// Never destroyed: handles in objects that outlive static destruction must still read.
struct Pool
{
    std::mutex lock;
    std::unordered_set<QString, TextHash> texts;
};

Pool &pool()
{
    static Pool *instance = new Pool;
    return *instance;
}

} // namespace

const QString *TInternedText::intern(const QString &text)
{
    if (text.isEmpty())
        return nullptr;
    Pool &shared = pool();
    const std::lock_guard<std::mutex> guard(shared.lock);
    auto found = shared.texts.find(text);
    // The pool outlives everything: it keeps characters of its own, never a string that
    // borrows them from storage that may go (a reader's shared names).
    if (found == shared.texts.end())
        found = shared.texts.insert(QString(text.constData(), text.size())).first;
    return &*found;
}

} // namespace kestrum
