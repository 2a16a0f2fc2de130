#include "delivery/NativeLiveTypingTarget.hpp"

#include "accessibility/AXText.hpp"
#include "accessibility/ComposeStage.hpp"
#include "common/Log.hpp"
#include "delivery/DeliveryTargetCheck.hpp"
#include "delivery/DictationFocusRequest.hpp"
#include "delivery/NativeLiveTypingDeliveryRule.hpp"
#include "delivery/NativeLiveTypingRefusal.hpp"
#include "input/SecureInput.hpp"
#include "input/tap/InputTap.hpp"
#include "keyexit/UnicodeKeyPackets.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/Accessibility.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Workspace.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Thread.hpp"
#include "presence/CaretMark.hpp"

#include <algorithm>

namespace marlet {
namespace {

using Snapshot = DeliveryRepair::FieldSnapshot;

std::optional<std::int32_t> frontmostPID() {
    return platform::Desktop::current().workspace().frontmostPid();
}

std::optional<std::string> completeValue(const platform::AXElement& element) {
    auto& ax = platform::Desktop::current().accessibility();
    return NativeLiveTypingFieldRead::completeText(
        [&] { return AXText::readValue(element); },
        [&]() -> std::optional<std::int64_t> {
            auto count = AXText::copyAttribute(element, "AXNumberOfCharacters");
            const auto* number = count ? count->get<std::int64_t>() : nullptr;
            return number ? std::optional(*number) : std::nullopt;
        },
        [&](std::int64_t location, std::int64_t length) -> std::optional<std::string> {
            auto range = ax.copyParameterizedAttributeValue(
                element, "AXStringForRange", platform::AXValue(platform::AXRange{location, length}));
            const auto* text = range ? range->get<std::string>() : nullptr;
            return text ? std::optional(*text) : std::nullopt;
        },
        [](std::int64_t value, std::int64_t declared) {
            Log::write("Native live field read: AXValue UTF16=" + std::to_string(value) +
                       ", declared UTF16=" + std::to_string(declared) + "; using complete range");
        });
}

std::optional<Snapshot> snapshotOf(const platform::AXElement& element) {
    auto value = completeValue(element);
    if (!value) {
        return std::nullopt;
    }
    Snapshot snapshot{*value, std::nullopt, 0, AXText::readPlaceholder(element)};
    if (auto range = AXText::selectedRange(element)) {
        snapshot.selStart = range->location;
        snapshot.selLength = range->length;
    }
    return snapshot;
}

// The field at capture; none while a correction writes into the layout switcher's sink instead of a
// field, which only the main thread may ask.
std::optional<Snapshot> snapshotAtCapture(const platform::AXElement& element) {
    if (platform::Thread::isMainThread() && LayoutSwitcher::shared().correctionSink) {
        return std::nullopt;
    }
    return snapshotOf(element);
}

bool isEligible(const platform::AXElement& element, std::int32_t pid) {
    return AXText::pid(element) == pid && AXText::isEditable(element) && !AXText::isSecureField(element);
}

std::optional<platform::AXElement> focusedOf(std::int32_t pid) {
    return AXText::focusedElementOfApp(pid).element;
}

} // namespace

NativeLiveTypingTarget::NativeLiveTypingTarget(Element element, std::int32_t pid, std::string appName,
                                               std::optional<std::string> bundleIdentifier,
                                               std::optional<std::string> bundlePath)
    : element_(std::move(element)), pid_(pid), appName_(std::move(appName)),
      diagnosticRole_(DictationFocusRequest::diagnosticRole(AXText::role(element_))),
      multilineNeedsFollowingText_(NativeLiveTypingDeliveryRules::needsFollowingText(bundleIdentifier)),
      requiresVerifiedDelivery_(NativeLiveTypingDeliveryRules::requiresVerifiedDelivery(
          bundleIdentifier, NativeLiveTypingDeliveryRules::verifiedDeliveryEnabled())),
      carriesSpaces_(UnicodeKeyPackets::carriesSpacesEnabled() &&
                     UnicodeKeyPackets::hasRendererHelper(bundlePath)),
      before_(snapshotAtCapture(element_)) {}

std::shared_ptr<NativeLiveTypingTarget> NativeLiveTypingTarget::capture() {
    using Refusal = NativeLiveTypingRefusal;
    const auto front = platform::Desktop::current().workspace().frontmostApplication();
    if (!front) {
        Log::write(Refusal::logLine("?", Refusal::of(Refusal::Kind::noFrontmostApp)));
        return nullptr;
    }
    const std::string name = front->localizedName.value_or("?");
    const auto element = AXText::focusedElement({"NativePilot", "capture()", 1121});
    if (!element) {
        std::optional<AXText::OwnerFocusMiss> miss;
        if (platform::Thread::isMainThread() && !ComposeStage::isActive()) {
            miss = AXText::lastOwnerFocusMiss();
        }
        const bool ours = miss && miss->pid == front->pid;
        Log::write(
            Refusal::logLine(name, Refusal::noFocusedElement(ours ? std::optional(miss->error) : std::nullopt,
                                                             ours ? std::optional(miss->ms) : std::nullopt,
                                                             ours && miss->wokeNow)));
        AXText::logFocusRefusal("live-typing", front);
        return nullptr;
    }
    if (AXText::pid(*element) != front->pid) {
        Log::write(Refusal::logLine(name, Refusal::of(Refusal::Kind::foreignOwner)));
        return nullptr;
    }
    if (!AXText::isEditable(*element)) {
        Log::write(Refusal::logLine(name, Refusal::notEditable(AXText::role(*element))));
        return nullptr;
    }
    if (AXText::isSecureField(*element)) {
        Log::write(Refusal::logLine(name, Refusal::of(Refusal::Kind::secure)));
        return nullptr;
    }
    return std::make_shared<NativeLiveTypingTarget>(*element, front->pid, name, front->bundleIdentifier,
                                                    front->bundlePath);
}

std::shared_ptr<NativeLiveTypingTarget>
NativeLiveTypingTarget::capture(const Element& element, const platform::RunningApplication& app) {
    platform::Desktop::current().accessibility().setMessagingTimeout(element, captureTimeout);
    if (!isEligible(element, app.pid)) {
        return nullptr;
    }
    return std::make_shared<NativeLiveTypingTarget>(element, app.pid, app.localizedName.value_or("?"),
                                                    app.bundleIdentifier, app.bundlePath);
}

bool NativeLiveTypingTarget::elementFocused(std::int32_t pid, std::optional<std::int32_t> frontmost,
                                            const Element& element,
                                            const FocusedElementOf& focusedElementOf) {
    if (frontmost != pid) {
        return false;
    }
    const auto focused = focusedElementOf(pid);
    return focused && AXText::pid(*focused) == pid && *focused == element;
}

std::optional<DeliveryRepair::FieldSnapshot> NativeLiveTypingTarget::paragraphBase() const {
    return paragraphProof_.originalWithoutTerminalLF ? paragraphProof_.originalWithoutTerminalLF : before_;
}

bool NativeLiveTypingTarget::secureInputBlocks() const {
    return SecureInput::writeVerdict() != SecureInput::WriteVerdict::allow;
}

std::optional<std::string> NativeLiveTypingTarget::readValueOf(const Element& element) {
    return completeValue(element);
}

std::optional<std::string> NativeLiveTypingTarget::readFieldValue() {
    return completeValue(element_);
}

std::optional<DeliveryRepair::FieldSnapshot> NativeLiveTypingTarget::readSnapshot() {
    return snapshotOf(element_);
}

bool NativeLiveTypingTarget::isStillFocused() {
    // The frontmost process is asked twice: the secure-input probe may take the focus elsewhere.
    if (frontmostPID() != pid_ || secureInputBlocks()) {
        return false;
    }
    return elementFocused(pid_, frontmostPID(), element_, focusedOf);
}

bool NativeLiveTypingTarget::elementIsFocused() {
    return elementFocused(pid_, frontmostPID(), element_, focusedOf);
}

bool NativeLiveTypingTarget::frontmostIsTarget() const {
    return frontmostPID() == pid_;
}

bool NativeLiveTypingTarget::typeText(std::string_view text, bool disarmKeyWatchdog) {
    const auto points = platform::Text::codePoints(text);
    if (text.empty() ||
        std::ranges::any_of(points, [](char32_t c) { return platform::Text::isLineBreak(c); }) ||
        !isStillFocused()) {
        return false;
    }
    if (disarmKeyWatchdog && inputTapEffects().disarmKeyWatchdogForLiveTyping) {
        inputTapEffects().disarmKeyWatchdogForLiveTyping();
    }
    LayoutSwitcher::shared().typeText(text, TextWriteOrigin::dictation, carriesSpaces_);
    CaretMark::shared().noteWrite();
    formattingBaseline_.append(text);
    return true;
}

bool NativeLiveTypingTarget::beginParagraphProof(const std::optional<FieldSnapshot>& expected) {
    paragraphProof_ = NativeLiveTypingParagraphProof{std::nullopt, std::nullopt, false};
    std::optional<FieldSnapshot> kept;
    if (expected && isStillFocused()) {
        if (auto fresh = readSnapshot(); fresh == expected && isStillFocused()) {
            kept = expected;
        }
    }
    return formattingBaseline_.take(kept);
}

void logLiveDeliveryTarget(std::string_view role) {
    const auto front = platform::Desktop::current().workspace().frontmostApplication();
    const std::string app = front && front->bundleIdentifier ? *front->bundleIdentifier : "?";
    Log::write(DeliveryTargetCheck::lineHead(DeliveryTargetVerdict::editable, role, app, "live"));
}

} // namespace marlet
