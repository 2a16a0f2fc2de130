#include "accessibility/FocusSnapshot.hpp"

#include "accessibility/AXAccessibilityWarmup.hpp"
#include "accessibility/AXText.hpp"
#include "accessibility/AXTypedRead.hpp"
#include "accessibility/AccessibilityQueues.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"

namespace marlet {
namespace {

// Runs `block` on the main thread: at once when already there, else queued.
void onMain(std::function<void()> block) {
    if (platform::Thread::isMainThread()) {
        block();
    } else {
        platform::DispatchQueue::main().async(std::move(block));
    }
}

} // namespace

FocusSnapshot::FocusSnapshot() = default;

FocusSnapshot& FocusSnapshot::shared() {
    return platform::Platform::current().shared<FocusSnapshot>();
}

std::optional<FocusReading> FocusSnapshot::current() const {
    std::lock_guard lock(lock_);
    return current_;
}

std::optional<double> FocusSnapshot::age() const {
    std::lock_guard lock(lock_);
    if (!at_) {
        return std::nullopt;
    }
    return platform::Clock::active().now() - *at_;
}

std::optional<FocusReading> FocusSnapshot::latest() {
    std::optional<FocusReading> reading;
    std::optional<platform::Date> at;
    {
        std::lock_guard lock(lock_);
        reading = current_;
        at = at_;
    }
    if (!reading || !at || platform::Clock::active().now() - *at >= freshness) {
        requestCurrent();
    }
    return reading;
}

std::optional<std::int32_t> FocusSnapshot::frontmostPID() {
    auto& workspace = platform::Desktop::current().workspace();
    auto reading = latest();
    if (reading && reading->pid && workspace.runningApplication(*reading->pid)) {
        return reading->pid;
    }
    auto frontmost = workspace.frontmostApplication();
    return frontmost ? std::optional(frontmost->pid) : std::nullopt;
}

void FocusSnapshot::requestCurrent(Waiter callback) {
    onMain([self = shared_from_this(), callback = std::move(callback)] { self->request(callback); });
}

void FocusSnapshot::request(Waiter callback) {
    if (callback) {
        waiters_.push_back(std::move(callback));
    }
    if (inFlight_) {
        return;
    }
    inFlight_ = true;
    AccessibilityQueues::serial(queueLabel, platform::QualityOfService::userInitiated)
        .async([self = shared_from_this(), generation = generation_, reader = reader_] {
            FocusReading reading = reader();
            platform::DispatchQueue::main().async(
                [self, reading, generation] { self->complete(reading, generation); });
        });
}

void FocusSnapshot::complete(const FocusReading& reading, std::uint64_t generation) {
    inFlight_ = false;
    bool fresh = generation == generation_;
    if (fresh) {
        std::lock_guard lock(lock_);
        current_ = reading;
        at_ = platform::Clock::active().now();
    }
    std::vector<Waiter> waiters;
    waiters.swap(waiters_);
    for (const auto& waiter : waiters) {
        waiter(reading, fresh);
    }
    if (!fresh && !current() && !inFlight_) {
        request(nullptr);
    }
}

void FocusSnapshot::refreshAsync() {
    onMain([self = shared_from_this()] { self->invalidate(); });
}

void FocusSnapshot::invalidate() {
    {
        std::lock_guard lock(lock_);
        current_.reset();
        at_.reset();
    }
    ++generation_;
}

void FocusSnapshot::startObserving() {
    onMain([self = shared_from_this()] { self->observeActivations(); });
}

void FocusSnapshot::observeActivations() {
    if (observing_) {
        return;
    }
    observing_ = true;
    auto& workspace = platform::Desktop::current().workspace();
    activationObserver_ = workspace.notificationCenter().observe(
        std::string(platform::Workspace::didActivateApplication),
        [weak = weak_from_this()](const platform::Notification&) {
            if (auto self = weak.lock()) {
                self->invalidate();
            }
            AXAccessibilityWarmup::shared().refreshFrontmost(true, false);
            if (auto self = weak.lock()) {
                self->requestCurrent();
            }
        },
        &workspace, &platform::DispatchQueue::main());
    AXAccessibilityWarmup::shared().refreshFrontmost(false, false);
}

FocusReading FocusSnapshot::readSystemFocus() {
    FocusReading reading;
    reading.element =
        AXText::systemWideFocusedElement(AXCallSite{"Marlet/FocusSnapshot", "readSystemFocus()", __LINE__});
    if (!reading.element) {
        return reading;
    }
    platform::Desktop::current().accessibility().setMessagingTimeout(*reading.element, elementTimeout);
    reading.pid = AXText::pid(*reading.element);
    reading.role = AXTypedRead::attribute<std::string>(*reading.element, "AXRole");
    reading.subrole = AXTypedRead::attribute<std::string>(*reading.element, "AXSubrole");
    return reading;
}

} // namespace marlet
