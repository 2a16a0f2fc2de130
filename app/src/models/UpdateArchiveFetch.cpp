/*
 * Runs one update archive download through a Downloader and translates its callbacks into the
 * framework's: the expected length, byte counts and a final outcome. The downloader keeps itself
 * alive through its own done callback, while the function handed back can only cancel.
 */
#include "models/UpdateArchiveFetch.hpp"

#include "models/Downloader.hpp"

#include <memory>

namespace marlet::UpdateArchiveFetch {

std::function<void()> start(platform::update::ArchiveFetch fetch) {
    using platform::update::FetchOutcome;
    auto downloader = std::make_shared<Downloader>();
    auto reported = std::make_shared<std::int64_t>(0);
    auto announced = std::make_shared<bool>(false);
    downloader->onProgress = [fetch, reported, announced](std::int64_t written, std::int64_t expected,
                                                          double) {
        // Progress repeats the total on each call; the flag passes the first positive one on,
        // once.
        if (!*announced && expected > 0) {
            *announced = true;
            fetch.onExpectedLength(static_cast<std::uint64_t>(expected));
        }
        // Progress counts are running totals but the framework gets increments: totals of 100 and
        // then 250 are passed on as 100 and 150.
        if (written > *reported) {
            fetch.onData(static_cast<std::uint64_t>(written - *reported));
            *reported = written;
        }
    };
    // The downloader lives until it is done: its own callback holds it.
    downloader->onDone = [fetch, keep = downloader](bool ok, std::optional<DownloadFailure>) mutable {
        // Emptying the capture breaks the ownership cycle, and the local keeps the downloader
        // alive for the questions below.
        auto self = std::exchange(keep, nullptr);
        FetchOutcome outcome = ok                        ? FetchOutcome::ok
                               : self->isCancelled()     ? FetchOutcome::cancelled
                               : self->sizeRefused()     ? FetchOutcome::length
                               : self->checksumRefused() ? FetchOutcome::digest
                                                         : FetchOutcome::failed;
        fetch.onDone(outcome);
    };
    downloader->start(fetch.url, fetch.destination, fetch.sha256, 1, false, fetch.length);
    // A weak reference, so cancelling after the downloader has gone does nothing.
    return [weak = std::weak_ptr<Downloader>(downloader)] {
        if (auto running = weak.lock()) {
            running->cancel();
        }
    };
}

} // namespace marlet::UpdateArchiveFetch
