/*
 * Builds, marks and posts the app's keyboard events. Chords are expanded into steps by
 * SyntheticKeyChord, each step becomes an event in makeEvent, and postEvent sends it to the system
 * or to the capture hook. A plain chord is posted at once or spread over time, while the guarded
 * paste leaves the order of checks and posts to PolishSelectionConfirmation.
 */
#include "keyexit/SyntheticKeys.hpp"

#include "keyexit/PolishSelectionConfirmation.hpp"
#include "keyexit/RemoteClipboardPaste.hpp"
#include "keyexit/SyntheticEventMarker.hpp"
#include "keyexit/SyntheticInputPostGate.hpp"
#include "keyexit/SyntheticKeyChord.hpp"
#include "platform/desktop/ChordKeys.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Thread.hpp"

#include <vector>

namespace marlet::SyntheticKeys {

platform::Event makeEvent(platform::EventSourceState source, std::uint16_t keyCode, bool keyDown,
                          std::uint64_t flags) {
    platform::Event event =
        platform::Desktop::current().inputEvents().makeKeyboardEvent(source, keyCode, keyDown);
    // Replaces whatever flags the new event came with, so that it carries exactly those of its
    // step.
    event.flags = flags;
    event.setField(platform::EventField::eventSourceUserData, SyntheticEventMarker::value);
    return event;
}

bool postEvent(const platform::Event& event) {
    auto& gate = SyntheticInputPostGate::shared();
    if (gate.isContractTestRuntime()) {
        // The result is ignored: without a hook the event is dropped, and in neither case has it
        // reached the system.
        gate.capture(event);
        return false;
    }
    platform::Desktop::current().inputEvents().post(platform::TapLocation::hid, event);
    return true;
}

std::uint16_t commandKey(std::string_view character, std::uint16_t usKey) {
    return platform::ChordKeys::current().keyFor(character, platform::EventFlags::command).value_or(usKey);
}

void postCommandChord(std::uint16_t keyCode) {
    const bool remote = Paste::isRemoteClipboardPaste();
    const auto source = remote ? platform::EventSourceState::hidSystemState
                               : platform::EventSourceState::combinedSessionState;
    const auto steps = SyntheticKeyChord::steps(keyCode, platform::EventFlags::command);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const SyntheticKeyStep step = steps[i];
        // Captures by value, because a delayed step runs after this function has returned.
        auto post = [source, step] { postEvent(makeEvent(source, step.keyCode, step.keyDown, step.flags)); };
        if (!remote || i == 0) {
            post();
        } else {
            // Delays count from now and not from the step before: the four steps of a Command
            // chord go out at about 0, 0.06, 0.12 and 0.18 s.
            platform::DispatchQueue::main().asyncAfter(static_cast<double>(i) * remoteStepSpacing, post);
        }
    }
}

void sendCommandV() {
    postCommandChord(commandKey("v", platform::KeyCode::v));
}

bool postGuardedPaste(
    const std::function<bool(const std::function<double()>& clock, double deadline)>& preCheck,
    const std::function<bool()>& guard, double deadline) {
    if (!platform::Thread::isMainThread() || Paste::isRemoteClipboardPaste()) {
        return false;
    }
    // Built before the checks run, so that only posting is left to do afterwards. Indices 0 to 3
    // are Command down, V down, V up and Command up.
    std::vector<platform::Event> events;
    for (const SyntheticKeyStep& step :
         SyntheticKeyChord::steps(commandKey("v", platform::KeyCode::v), platform::EventFlags::command)) {
        events.push_back(makeEvent(platform::EventSourceState::combinedSessionState, step.keyCode,
                                   step.keyDown, step.flags));
    }
    // The posting lambda refers to the local events, so it must not be kept or called after this
    // function returns.
    return PolishSelectionConfirmation::guardedPaste(
        systemUptimeNow, preCheck, guard, [&events](int index) { return postEvent(events[index]); },
        deadline);
}

} // namespace marlet::SyntheticKeys
