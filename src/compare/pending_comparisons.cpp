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

// One slice of the list and the outcomes of its comparisons.
struct Slice
{
    size_t start = 0;
    size_t end = 0;
    std::vector<Outcome> outcomes;

    Slice(const std::vector<PendingObject> &pending, size_t from)
        : start(from), end(cutAt(pending, std::min(from + kSliceSize, pending.size()), pending.size())),
          outcomes(end - start)
    {
    }
};

// A slice compared on threads of its own; the destructor waits for them.
class SliceWork
{
public:
    SliceWork(const std::vector<PendingObject> &pending, const TCompareContext &context, Slice &slice,
              unsigned threads)
    {
        const size_t share = (slice.end - slice.start + threads - 1) / threads;
        for (size_t from = slice.start; from < slice.end;) {
            const size_t to = cutAt(pending, std::min(from + share, slice.end), slice.end);
            m_threads.emplace_back(compareRange, std::cref(pending), from, to, std::cref(context),
                                   std::ref(slice.outcomes), slice.start);
            from = to;
        }
    }
    SliceWork(const SliceWork &) = delete;
    SliceWork &operator=(const SliceWork &) = delete;
    ~SliceWork() { Wait(); }

    void Wait()
    {
        for (std::thread &thread : m_threads)
            if (thread.joinable())
                thread.join();
    }

private:
    std::vector<std::thread> m_threads;
};

// Hands a compared slice over in list order; a failure is raised again at its place.
void handOver(const std::vector<PendingObject> &pending, Slice &slice, const TComparedObjectSink &take,
              const TPendingSliceSink &done)
{
    for (size_t i = slice.start; i < slice.end; ++i) {
        Outcome &outcome = slice.outcomes[i - slice.start];
        if (outcome.failure)
            std::rethrow_exception(outcome.failure);
        take(pending[i], std::move(outcome.comparison), outcome.problems);
    }
    if (done)
        done(slice.start, slice.end);
}

} // namespace

void ComparePending(const std::vector<PendingObject> &pending, const TCompareContext &context,
                    const TComparedObjectSink &take, const TPendingSliceSink &done)
{
    const unsigned threads = threadCount(pending.size());
    if (threads == 1) {
        for (size_t start = 0; start < pending.size();) {
            Slice slice(pending, start);
            compareRange(pending, slice.start, slice.end, context, slice.outcomes, slice.start);
            handOver(pending, slice, take, done);
            start = slice.end;
        }
        return;
    }
    // The calling thread adds the nodes of one slice while the threads compare the next one:
    // the two slices hold different operations, so nothing is read and freed at once.
    Slice current(pending, 0);
    SliceWork(pending, context, current, threads).Wait();
    while (current.start < pending.size()) {
        Slice next(pending, current.end);
        SliceWork work(pending, context, next, threads);
        handOver(pending, current, take, done);
        work.Wait();
        current = std::move(next);
    }
}

} // namespace kestrum
