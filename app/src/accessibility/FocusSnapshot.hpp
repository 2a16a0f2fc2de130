#pragma once

#include "accessibility/FocusReading.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/runtime/Date.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace marlet {

// The process's cache of the system's keyboard focus. Reading the focus can block, so readings are
// taken on a serial queue, merged while one is running, and cached with their time; an invalidation
// empties the cache and advances the generation, so that a reading already under way when the focus
// changed is handed to its waiters as not fresh and never stored. Hot paths read the cache and its
// age instead of asking the Accessibility API.
class FocusSnapshot : public std::enable_shared_from_this<FocusSnapshot> {
public:
    using Waiter = std::function<void(const FocusReading&, bool fresh)>;
    using Reader = std::function<FocusReading()>;

    // A reading younger than this counts as fresh for callers that test the age themselves.
    static constexpr double freshness = 0.5;
    // The messaging timeout the snapshot gives the focused element.
    static constexpr float elementTimeout = 0.5f;
    static constexpr std::string_view queueLabel = "com.marlet.focus-snapshot";

    FocusSnapshot();
    static FocusSnapshot& shared();

    // Any thread, under the lock.
    std::optional<FocusReading> current() const;
    std::optional<double> age() const;
    // The cached reading, stale or not; an empty, absent-dated or 0.5 s old cache starts a read.
    std::optional<FocusReading> latest();
    std::optional<std::int32_t> frontmostPID();

    // Asks for a fresh reading from any thread; the callback runs on the main thread with the reading
    // and whether it was fresh. Requests made while a read runs are answered by that read.
    void requestCurrent(Waiter callback = nullptr);
    void refreshAsync();
    // Main thread: empties the cache and advances the generation.
    void invalidate();
    // Follows application activations from now on; the shell calls it once at launch.
    void startObserving();

    // Main thread.
    std::uint64_t generation() const { return generation_; }
    bool inFlight() const { return inFlight_; }

    // Reads the focus through the accessibility reads; runs on the snapshot's queue.
    static FocusReading readSystemFocus();
    // The reader of the queue, `readSystemFocus` unless replaced.
    void setReader(Reader reader) { reader_ = std::move(reader); }

private:
    void request(Waiter callback);
    void complete(const FocusReading& reading, std::uint64_t generation);
    void observeActivations();

    mutable std::mutex lock_;
    std::optional<FocusReading> current_;
    std::optional<platform::Date> at_;
    std::uint64_t generation_ = 0;
    bool inFlight_ = false;
    std::vector<Waiter> waiters_;
    bool observing_ = false;
    platform::NotificationCenter::Token activationObserver_; // kept for the life of the snapshot
    Reader reader_ = readSystemFocus;
};

} // namespace marlet
