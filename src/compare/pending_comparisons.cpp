#include "compare/pending_comparisons.h"

#include <algorithm>
#include <exception>
#include <thread>

namespace kestrum {
namespace {

// Objects compared before their nodes are added: enough to keep the threads busy, few enough
// that their outcomes take little memory while they wait.
constexpr size_t kSliceSize = 4096;
// Below this a list is compared on the calling thread alone: starting threads costs more.
constexpr size_t kThreadedMinimum = 512;
constexpr unsigned kMaximumThreads = 4;

struct Outcome
{
    TOperationComparison comparison;
    QStringList problems;
    std::exception_ptr failure;
};

void compareRange(const std::vector<PendingObject> &pending, size_t begin, size_t end, const TCompareContext &context,
                  std::vector<Outcome> &outcomes, size_t sliceStart)
{
    for (size_t i = begin; i < end; ++i) {
        Outcome &outcome = outcomes[i - sliceStart];
        const PendingObject &object = pending[i];
        try {
            outcome.comparison = CompareOperations(*object.operation, object.counterpart, object.reverse, context,
                                                   [&outcome](const QStringList &lines) { outcome.problems << lines; });
        } catch (...) {
            outcome.failure = std::current_exception();
            return;
        }
    }
}

// Where a slice is cut for the next thread: not between two objects of one operation.
size_t cutAt(const std::vector<PendingObject> &pending, size_t wanted, size_t end)
{
    while (wanted < end && wanted > 0 && pending[wanted].operation == pending[wanted - 1].operation)
        ++wanted;
    return wanted;
}

unsigned threadCount(size_t items)
{
    if (items < kThreadedMinimum)
        return 1;
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMaximumThreads);
}

} // namespace

void ComparePending(const std::vector<PendingObject> &pending, const TCompareContext &context,
                    const TComparedObjectSink &take, const TPendingSliceSink &done)
{
    const unsigned threads = threadCount(pending.size());
    std::vector<Outcome> outcomes;
    for (size_t start = 0; start < pending.size();) {
        size_t end = cutAt(pending, std::min(start + kSliceSize, pending.size()), pending.size());
        outcomes.clear();
        outcomes.resize(end - start);

        std::vector<std::thread> helpers;
        const size_t share = (end - start + threads - 1) / threads;
        size_t from = start;
        for (unsigned t = 1; t < threads && from < end; ++t) {
            const size_t to = cutAt(pending, std::min(from + share, end), end);
            helpers.emplace_back(compareRange, std::cref(pending), from, to, std::cref(context), std::ref(outcomes),
                                 start);
            from = to;
        }
        compareRange(pending, from, end, context, outcomes, start);
        for (std::thread &helper : helpers)
            helper.join();

        for (size_t i = start; i < end; ++i) {
            Outcome &outcome = outcomes[i - start];
            if (outcome.failure)
                std::rethrow_exception(outcome.failure);
            take(pending[i], std::move(outcome.comparison), outcome.problems);
        }
        if (done)
            done(start, end);
        start = end;
    }
}

} // namespace kestrum
