#include "accessibility/AXText.hpp"
#include "accessibility/ComposeStage.hpp"
#include "common/Log.hpp"
#include "keyexit/SyntheticKeyChord.hpp"
#include "keyexit/SyntheticKeys.hpp"
#include "keyexit/UnicodeKeyPackets.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/desktop/Workspace.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <cstdio>

namespace marlet {

namespace {

std::optional<std::int32_t> typingTargetPid() {
    return platform::Desktop::current().workspace().frontmostPid();
}

} // namespace

const std::set<std::string, std::less<>>& LayoutSwitcher::terminalBundleIDs() {
    static const std::set<std::string, std::less<>> ids{"com.apple.Terminal", "com.googlecode.iterm2"};
    return ids;
}

std::vector<platform::Event> LayoutSwitcher::unicodeKeyEvents(std::string_view text, bool carrySpaces) {
    std::vector<platform::Event> events;
    const auto pieces = carrySpaces ? UnicodeKeyPackets::packets(text) : platform::Text::graphemes(text);
    for (const std::string& piece : pieces) {
        for (bool down : {true, false}) {
            platform::Event event =
                SyntheticKeys::makeEvent(platform::EventSourceState::combinedSessionState, 0, down, 0);
            event.setCharacters(platform::Text::toUtf16(piece));
            events.push_back(std::move(event));
        }
    }
    return events;
}

TextWriteTraceToken LayoutSwitcher::typeText(std::string_view text, TextWriteOrigin origin,
                                             bool carrySpaces) {
    TextWriteTraceToken trace =
        TextWriteTrace::begin(text, TextWriteRoute::directUnicode, origin, 0, typingTargetPid());
    // A correction observer takes the corrections instead of the field.
    if (correctionSink) {
        return trace;
    }
    if (std::shared_ptr<ComposeStage> stage = ComposeStage::active()) {
        stage->typeKeys(text, origin.rawValue());
        return trace;
    }
    for (const platform::Event& event : unicodeKeyEvents(text, carrySpaces)) {
        SyntheticKeys::postEvent(event);
    }
    return trace;
}

void LayoutSwitcher::sendKey(std::uint16_t keyCode, std::uint64_t flags) {
    char hex[24];
    std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(flags));
    Log::write("send-key kc=" + std::to_string(keyCode) + " flags=" + hex);
    if (keyCode == platform::KeyCode::returnKey && flags == 0) {
        TextWriteTrace::begin("\n", TextWriteRoute::keyEvent, TextWriteOrigin::unknown, 0, typingTargetPid());
    }
    for (const SyntheticKeyStep& step : SyntheticKeyChord::steps(keyCode, flags)) {
        SyntheticKeys::postEvent(SyntheticKeys::makeEvent(platform::EventSourceState::combinedSessionState,
                                                          step.keyCode, step.keyDown, step.flags));
    }
}

// Least body: the audit only reads the field back and logs its token; the insert repair comes with
// the layout correction's delivery audit.
void LayoutSwitcher::scheduleDeliveryAudit(std::string text, std::string app, TextWriteTraceToken,
                                           std::optional<DeliveryRepair::FieldSnapshot>,
                                           std::optional<platform::AXElement> element, double delay) {
    if (correctionSink || text.empty()) {
        return;
    }
    const std::int64_t typedAt = typedGen();
    platform::DispatchQueue::main().asyncAfter(delay, [this, text, app, element, typedAt] {
        std::string token = "unreadable";
        if (typedGen() != typedAt) {
            token = "skipped-user-typed";
        } else if (auto field = element ? DeliveryRepair::FieldSnapshot::read(*element)
                                        : DeliveryRepair::snapshotFocusedField()) {
            token = DeliveryRepair::presence(text, field->value).missing ? "mismatch" : "confirmed";
        }
        Log::write("delivery-audit=" + token + " (" + std::to_string(platform::Text::graphemeCount(text)) +
                   " chars, " + app + ")");
    });
}

} // namespace marlet
