#include "accessibility/AXAccessibilityWarmup.hpp"

#include "accessibility/AXText.hpp"
#include "accessibility/AccessibilityQueues.hpp"
#include "accessibility/ComposeStage.hpp"
#include "accessibility/FocusSnapshot.hpp"
#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"

#include <algorithm>

namespace marlet {
namespace {

using Backend = AXAccessibilityWakePolicy::Backend;

platform::Desktop& desktop() {
    return platform::Desktop::current();
}
bool trusted() {
    return desktop().accessibility().isProcessTrusted();
}

std::optional<platform::RunningApplication> frontmost() {
    return desktop().workspace().frontmostApplication();
}

std::optional<std::string> principalClass(const platform::RunningApplication& app) {
    auto contents = app.bundlePath ? desktop().workspace().bundleContents(*app.bundlePath) : std::nullopt;
    if (!contents) {
        return std::nullopt;
    }
    auto value = contents->info.find("NSPrincipalClass");
    return value == contents->info.end() ? std::nullopt : std::optional(value->second);
}

// Sets the wake attribute of an application to true; the error code of the write.
std::int32_t writeWakeAttribute(std::int32_t pid, Backend backend, float timeout) {
    auto& accessibility = desktop().accessibility();
    auto element = accessibility.applicationElement(pid);
    accessibility.setMessagingTimeout(element, timeout);
    if (backend == Backend::chromium) {
        (void)accessibility.copyAttributeValue(element, "AXRole");
    }
    return platform::code(accessibility.setAttributeValue(
        element, AXAccessibilityWakePolicy::attribute(backend), platform::AXValue(true)));
}

platform::DispatchQueue& queue() {
    return AccessibilityQueues::serial(AXAccessibilityWarmup::queueLabel,
                                       platform::QualityOfService::userInitiated);
}

} // namespace

AXAccessibilityWarmup& AXAccessibilityWarmup::shared() {
    return platform::Platform::current().shared<AXAccessibilityWarmup>();
}

std::shared_ptr<const AXAccessibilityWarmup::Entry> AXAccessibilityWarmup::entryOf(std::int32_t pid) const {
    auto found = entries_.find(pid);
    return found == entries_.end() ? nullptr : found->second;
}

std::shared_ptr<AXAccessibilityWarmup::Entry>
AXAccessibilityWarmup::entry(const platform::RunningApplication& app) {
    auto& workspace = desktop().workspace();
    std::erase_if(entries_, [&](const auto& item) { return !workspace.runningApplication(item.first); });
    auto found = entries_.find(app.pid);
    if (found != entries_.end() && found->second->launchDate == app.launchDate) {
        return found->second;
    }
    auto made = std::make_shared<Entry>();
    made->launchDate = app.launchDate;
    made->policy.backend = AXAccessibilityWakePolicy::fromPrincipalClass(principalClass(app));
    entries_[app.pid] = made;
    return made;
}

bool AXAccessibilityWarmup::isCurrent(const std::shared_ptr<Entry>& entry, std::int32_t pid) const {
    auto found = entries_.find(pid);
    auto running = desktop().workspace().runningApplication(pid);
    return found != entries_.end() && found->second == entry && running &&
           running->launchDate == entry->launchDate;
}

bool AXAccessibilityWarmup::shouldRefreshFocus(const std::shared_ptr<Entry>& entry, std::int32_t pid,
                                               std::uint64_t generation) const {
    auto front = frontmost();
    return isCurrent(entry, pid) && front && front->pid == pid &&
           FocusSnapshot::shared().generation() == generation;
}

void AXAccessibilityWarmup::refreshFrontmost(bool reset, bool allowManual) {
    auto front = platform::Thread::isMainThread() && !ComposeStage::isActive() ? frontmost() : std::nullopt;
    if (!front) {
        return;
    }
    auto found = entry(*front);
    if (reset) {
        found->policy.rearm();
    }
    if (found->policy.backend == Backend::chromium || allowManual) {
        request(found, front->pid);
    }
}

void AXAccessibilityWarmup::request(const std::shared_ptr<Entry>& entry, std::int32_t pid) {
    if (!entry->launchDate || !entry->policy.beginAttempt(trusted(), platform::Clock::active().uptime())) {
        return;
    }
    std::uint64_t generation = FocusSnapshot::shared().generation();
    queue().async([self = shared_from_this(), entry, pid, generation] {
        auto running = desktop().workspace().runningApplication(pid);
        if (!running || running->launchDate != entry->launchDate) {
            return;
        }
        std::int32_t code = writeWakeAttribute(pid, entry->policy.backend, AXText::appElementTimeout);
        platform::DispatchQueue::main().async([self, entry, pid, generation, code] {
            if (!self->isCurrent(entry, pid)) {
                return;
            }
            self->recordResult(entry, pid, code, platform::Clock::active().uptime());
            if (self->shouldRefreshFocus(entry, pid, generation)) {
                FocusSnapshot::shared().requestCurrent();
            }
            if (entry->policy.backend != Backend::chromium) {
                return;
            }
            platform::DispatchQueue::main().asyncAfter(followUpDelay, [self, entry, pid, generation] {
                auto front = frontmost();
                if (!self->isCurrent(entry, pid) || !front || front->pid != pid) {
                    return;
                }
                if (self->shouldRefreshFocus(entry, pid, generation)) {
                    FocusSnapshot::shared().requestCurrent();
                }
                if (!entry->policy.requested) {
                    self->request(entry, pid);
                }
            });
        });
    });
}

void AXAccessibilityWarmup::recordResult(const std::shared_ptr<Entry>& entry, std::int32_t pid,
                                         std::int32_t code, double now) {
    entry->policy.record(AXAccessibilityWakePolicy::resultFor(code), now);
    Log::write("polish/ax: accessibility preparation pid=" + std::to_string(pid) +
               " attribute=" + std::string(AXAccessibilityWakePolicy::attribute(entry->policy.backend)) +
               " result=" + std::to_string(code));
}

bool AXAccessibilityWarmup::wakeFrontmostTree() {
    auto front = platform::Thread::isMainThread() && !ComposeStage::isActive() ? frontmost() : std::nullopt;
    if (!front) {
        return false;
    }
    auto found = entry(*front);
    if (found->policy.backend == Backend::chromium) {
        request(found, front->pid);
        return false;
    }
    if (!found->policy.beginAttempt(trusted(), platform::Clock::active().uptime())) {
        return false;
    }
    std::int32_t code = writeWakeAttribute(front->pid, Backend::manual, wakeTimeout);
    recordResult(found, front->pid, code, platform::Clock::active().uptime());
    return code == 0;
}

void AXAccessibilityWarmup::prepare(std::int32_t pid) {
    platform::DispatchQueue::main().async([self = shared_from_this(), pid] {
        auto front = frontmost();
        if (front && front->pid == pid) {
            self->refreshFrontmost(false, true);
        }
    });
}

void AXAccessibilityWarmup::perform(std::function<void()> work) {
    refreshFrontmost(false, true);
    queue().async(std::move(work));
}

} // namespace marlet
