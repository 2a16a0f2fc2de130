#include "platform/runtime/ParallelBands.hpp"

#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace marlet::platform {
namespace {

// More helpers than this share little: the bands are memory-bound.
constexpr int mostHelpers = 3;

struct Bands {
    Bands(int begin, int end, int grain, const std::function<void(int, int)>& work)
        : next(begin), end(end), grain(grain), work(&work) {}

    // Runs bands until none is left.
    void take() {
        for (int from = next.fetch_add(grain); from < end; from = next.fetch_add(grain)) {
            (*work)(from, std::min(from + grain, end));
        }
    }

    std::atomic<int> next;
    const int end;
    const int grain;
    const std::function<void(int, int)>* work; // the caller's, valid while it waits
    std::mutex mutex;
    std::condition_variable helpersDone;
    int helping = 0; // a helper that comes once the caller ran out of bands finds none to take
};

} // namespace

void ParallelBands::forEach(int begin, int end, int grain, const std::function<void(int, int)>& work) {
    grain = std::max(grain, 1);
    const int bands = end > begin ? (end - begin + grain - 1) / grain : 0;
    const int helpers = std::min({bands - 1, mostHelpers, static_cast<int>(DispatchQueue::globalWidth()) - 1});
    // Without a platform (a drawing made before one is, or by a tool that makes none) or with one
    // ending, there is no pool to share with.
    if (helpers <= 0 || !Platform::exists() || Platform::current().isEnding()) {
        if (bands > 0) {
            work(begin, end);
        }
        return;
    }
    auto shared = std::make_shared<Bands>(begin, end, grain, work);
    DispatchQueue& pool = DispatchQueue::global(QualityOfService::userInteractive);
    for (int i = 0; i < helpers; ++i) {
        pool.async([shared] {
            {
                const std::lock_guard lock(shared->mutex);
                ++shared->helping;
            }
            shared->take();
            const std::lock_guard lock(shared->mutex);
            if (--shared->helping == 0) {
                shared->helpersDone.notify_all();
            }
        });
    }
    shared->take();
    std::unique_lock lock(shared->mutex);
    shared->helpersDone.wait(lock, [&] { return shared->helping == 0; });
}

} // namespace marlet::platform
