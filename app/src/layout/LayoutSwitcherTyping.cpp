#include "accessibility/AXText.hpp"
#include "accessibility/ComposeStage.hpp"
#include "common/Log.hpp"
#include "keyexit/SyntheticKeyChord.hpp"
#include "keyexit/SyntheticKeys.hpp"
#include "keyexit/UnicodeKeyPackets.hpp"
#include "layout/LayoutClock.hpp"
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

// Posts the events in order; answers how many were posted (none while a test captures them).
std::size_t postedCount(const std::vector<platform::Event>& events) {
    std::size_t posted = 0;
    for (const platform::Event& event : events) {
        posted += SyntheticKeys::postEvent(event) ? 1 : 0;
    }
    return posted;
}

void endPostedTrace(const TextWriteTraceToken& trace, std::size_t posted) {
    TextWriteTrace::end(
        trace, [posted] { return "posted-events-" + std::to_string(posted); }, false);
}

} // namespace

std::vector<platform::Event> LayoutSwitcher::keyEventsForText(std::string_view text, bool asPackets) {
    std::vector<platform::Event> events;
    const auto pieces = asPackets ? UnicodeKeyPackets::packets(text) : platform::Text::graphemes(text);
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

bool LayoutSwitcher::postTyping(std::string_view text, TextWriteOrigin origin, bool asPackets,
                                std::optional<TextWriteTraceToken>* trace) {
    if (text.empty()) {
        return true;
    }
    screenTruthLastWriteAt = LayoutClock::now();
    if (std::shared_ptr<ComposeStage> stage = ComposeStage::active()) {
        stage->typeKeys(text, origin.rawValue());
        return true;
    }
    TextWriteTraceToken token =
        TextWriteTrace::begin(text, TextWriteRoute::directUnicode, origin, 0, typingTargetPid());
    const std::vector<platform::Event> events = keyEventsForText(text, asPackets);
    const std::size_t posted = postedCount(events);
    endPostedTrace(token, posted);
    if (trace) {
        *trace = token;
    }
    return posted == events.size();
}

std::optional<TextWriteTraceToken> LayoutSwitcher::typeText(std::string_view text, TextWriteOrigin origin,
                                                            bool asPackets) {
    std::optional<TextWriteTraceToken> trace;
    postTyping(text, origin, asPackets, &trace);
    return trace;
}

void LayoutSwitcher::sendKey(std::uint16_t keyCode, std::uint64_t flags) {
    char hex[24];
    std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(flags));
    Log::write("send-key kc=" + std::to_string(keyCode) + " flags=" + hex);
    std::optional<TextWriteTraceToken> trace;
    if (keyCode == platform::KeyCode::returnKey && flags == 0) {
        trace = TextWriteTrace::begin("\n", TextWriteRoute::keyEvent, TextWriteOrigin::layout, 0,
                                      typingTargetPid());
    }
    std::vector<platform::Event> events;
    for (const SyntheticKeyStep& step : SyntheticKeyChord::steps(keyCode, flags)) {
        events.push_back(SyntheticKeys::makeEvent(platform::EventSourceState::combinedSessionState,
                                                  step.keyCode, step.keyDown, step.flags));
    }
    const std::size_t posted = postedCount(events);
    if (trace) {
        endPostedTrace(*trace, posted);
    }
}

bool LayoutSwitcher::eraseRun(std::int64_t count, TextWriteOrigin origin) {
    if (count <= 0) {
        return true;
    }
    screenTruthLastWriteAt = LayoutClock::now();
    if (std::shared_ptr<ComposeStage> stage = ComposeStage::active()) {
        stage->erase(count, origin.rawValue());
        return true;
    }
    TextWriteTraceToken trace =
        TextWriteTrace::begin("", TextWriteRoute::backspace, origin, count, typingTargetPid());
    probeFieldBeforeErase(count);
    std::vector<platform::Event> events;
    for (std::int64_t i = 0; i < count; ++i) {
        for (bool down : {true, false}) {
            events.push_back(SyntheticKeys::makeEvent(platform::EventSourceState::combinedSessionState,
                                                      platform::KeyCode::deleteKey, down, 0));
        }
    }
    const std::size_t posted = postedCount(events);
    endPostedTrace(trace, posted);
    return posted == events.size();
}

void LayoutSwitcher::eraseBackward(std::int64_t count, TextWriteOrigin origin) {
    eraseRun(count, origin);
}

} // namespace marlet
