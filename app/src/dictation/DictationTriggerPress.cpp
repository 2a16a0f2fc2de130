/*
 * Builds the record of one key press and names its route. The event's fields are copied into a
 * fresh record first, and only then does DictationTrigger add the timing, so the record is
 * complete when it is returned. Nothing is kept here between presses.
 */
#include "dictation/DictationTriggerPress.hpp"

#include "dictation/DictationTrigger.hpp"
#include "platform/foundation/RawValues.hpp"

namespace marlet {
namespace {

using Route = DictationTriggerPress::Route;
using platform::EventField;

constexpr platform::RawValues<Route, 4> routes{{{
    {Route::dictationKey, "dictation-key"},
    {Route::dictationChord, "dictation-chord"},
    {Route::commandKey, "command-key"},
    {Route::commandChord, "command-chord"},
}}};

} // namespace

std::string_view DictationTriggerPress::rawValue(Route route) {
    return routes.rawValue(route);
}

platform::EventType DictationTriggerPress::gapEventType(Route route) {
    // A modifier pressed by itself arrives as a flags change and gives no key-down, so timing it
    // against key-downs would measure the gap to some other key.
    const bool modifierAlone = route == Route::dictationKey || route == Route::commandKey;
    return modifierAlone ? platform::EventType::flagsChanged : platform::EventType::keyDown;
}

DictationTriggerPress DictationTriggerPress::fromEvent(Route route, DictationInputMode mode,
                                                       const platform::Event& event, platform::Date arrivedAt,
                                                       bool startsHold) {
    DictationTriggerPress press;
    press.route = route;
    press.mode = mode;
    press.keyCode = event.field(EventField::keyboardEventKeycode);
    press.flags = event.flags;
    press.sourceStateID = event.field(EventField::eventSourceStateID);
    press.sourcePID = event.field(EventField::eventSourceUnixProcessID);
    press.sourceUserID = event.field(EventField::eventSourceUserID);
    press.userData = event.field(EventField::eventSourceUserData);
    press.keyboardType = event.field(EventField::keyboardEventKeyboardType);
    press.arrivedAt = arrivedAt;
    // Comes last: the route and the arrival time are already in the record when it is handed over
    // to be timed.
    DictationTrigger::timePress(press, startsHold);
    return press;
}

} // namespace marlet
