#pragma once

#include "accessibility/AXAccessibilityWakePolicy.hpp"
#include "platform/desktop/RunningApplication.hpp"
#include "platform/runtime/Date.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace marlet {

// Asks the frontmost application to build its accessibility tree, by setting "AXEnhancedUserInterface"
// (Chromium browsers) or "AXManualAccessibility" (every other application) to true, within the retry
// budget of each application launch, and afterwards has the focus snapshot read the focus again.
// The attribute is never set back. Entries and policies belong to the main thread; the asynchronous
// writes run on the warm-up queue.
class AXAccessibilityWarmup : public std::enable_shared_from_this<AXAccessibilityWarmup> {
public:
    // One application launch that was looked at.
    struct Entry {
        std::optional<platform::Date> launchDate;
        AXAccessibilityWakePolicy policy;
    };

    static constexpr std::string_view queueLabel = "com.marlet.accessibility-warmup";
    static constexpr float wakeTimeout = 0.6f;   // of the synchronous wake-up
    static constexpr double followUpDelay = 2.2; // of the Chromium follow-up

    static AXAccessibilityWarmup& shared();

    // Main thread. `reset` rearms the frontmost application's budget; a Chromium browser is always
    // asked, any other application only with `allowManual`.
    void refreshFrontmost(bool reset = false, bool allowManual = false);
    // Main thread: true exactly when a synchronous "AXManualAccessibility" write was accepted now.
    bool wakeFrontmostTree();
    // Any thread: prepares the application when it is still frontmost, on the main queue.
    void prepare(std::int32_t pid);
    // Prepares the frontmost application, then runs the work on the warm-up queue after the writes
    // queued before it.
    void perform(std::function<void()> work);

    // The entry of a process, if one was made (main thread).
    std::shared_ptr<const Entry> entryOf(std::int32_t pid) const;

private:
    std::shared_ptr<Entry> entry(const platform::RunningApplication& app);
    bool isCurrent(const std::shared_ptr<Entry>& entry, std::int32_t pid) const;
    bool shouldRefreshFocus(const std::shared_ptr<Entry>& entry, std::int32_t pid,
                            std::uint64_t generation) const;
    void request(const std::shared_ptr<Entry>& entry, std::int32_t pid);
    void recordResult(const std::shared_ptr<Entry>& entry, std::int32_t pid, std::int32_t code, double now);

    std::map<std::int32_t, std::shared_ptr<Entry>> entries_;
};

} // namespace marlet
