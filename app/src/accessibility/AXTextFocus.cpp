#include "accessibility/AXAccessibilityWarmup.hpp"
#include "accessibility/AXFocusRefusalDiagnostics.hpp"
#include "accessibility/AXText.hpp"
#include "accessibility/ComposeStage.hpp"
#include "accessibility/FocusSnapshot.hpp"
#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"

namespace marlet {
namespace {

// The record of the last failed main-thread resolution; main thread only.
struct OwnerFocus {
    std::optional<AXText::OwnerFocusMiss> lastMiss;
};

std::optional<AXText::OwnerFocusMiss>& lastMiss() {
    return platform::Platform::current().shared<OwnerFocus>().lastMiss;
}

std::int64_t millisecondsSince(double start) {
    return static_cast<std::int64_t>((platform::Clock::active().uptime() - start) * 1000);
}

} // namespace

std::optional<AXText::OwnerFocusMiss> AXText::lastOwnerFocusMiss() {
    return lastMiss();
}

std::optional<AXText::Element> AXText::focusedElement(const AXCallSite& callSite) {
    auto element = resolveFocusedElement(callSite);
    if (element) {
        platform::Desktop::current().accessibility().setMessagingTimeout(*element, focusedElementTimeout);
    }
    return element;
}

std::optional<AXText::Element> AXText::focusedElementNoTimeout(const AXCallSite& callSite) {
    return resolveFocusedElement(callSite);
}

std::optional<AXText::Element> AXText::resolveFocusedElement(const AXCallSite& callSite) {
    if (ComposeStage::isActive()) {
        auto stage = ComposeStage::current();
        return stage ? stage->fieldElement : std::nullopt;
    }
    if (!platform::Thread::isMainThread()) {
        return systemWideFocusedElement(callSite);
    }
    auto pid = FocusSnapshot::shared().frontmostPID();
    if (!pid) {
        lastMiss().reset();
        return std::nullopt;
    }
    double start = platform::Clock::active().uptime();
    AppFocus focus = focusedElementOfApp(*pid);
    bool woke = false;
    if (!focus.element) {
        woke = AXAccessibilityWarmup::shared().wakeFrontmostTree();
        if (woke) {
            focus = focusedElementOfApp(*pid);
        }
    }
    if (focus.element) {
        lastMiss().reset();
        return focus.element;
    }
    lastMiss() = OwnerFocusMiss{*pid, focus.error, millisecondsSince(start), woke};
    return std::nullopt;
}

std::optional<bool> AXText::ownerMatch(const std::optional<OwnerFocusMiss>& miss, int pid) {
    if (!miss) {
        return std::nullopt;
    }
    return miss->pid == pid;
}

void AXText::logFocusRefusal(std::string_view origin,
                             const std::optional<platform::RunningApplication>& application) {
    if (!platform::Thread::isMainThread() || ComposeStage::isActive() || !application) {
        return;
    }
    std::string name = application->localizedName.value_or("?");
    int pid = application->pid;
    auto miss = lastMiss();
    std::string ownerMatch = "unknown";
    std::string lookup = "unavailable";
    if (miss) {
        ownerMatch = miss->pid == pid ? "true" : "false";
        lookup = "AX " + std::to_string(miss->error) + ", " + std::to_string(miss->ms) +
                 " ms, tree-wake-now=" + (miss->wokeNow ? "true" : "false");
    }
    std::string prefix = "AX focus refusal origin=" + std::string(origin) + " app=" + name + ": ";
    Log::write(prefix + "owner-match=" + ownerMatch + ", lookup=" + lookup);
    auto& snapshot = FocusSnapshot::shared();
    AXFocusRefusalDiagnostics::Capture capture{snapshot.generation(), snapshot.inFlight(), pid};
    snapshot.requestCurrent([prefix, capture](const FocusReading& reading, bool fresh) {
        auto front = platform::Desktop::current().workspace().frontmostApplication();
        Log::write(AXFocusRefusalDiagnostics::followUpLine(prefix, capture, reading, fresh,
                                                           FocusSnapshot::shared().generation(),
                                                           front ? std::optional(front->pid) : std::nullopt));
    });
}

} // namespace marlet
