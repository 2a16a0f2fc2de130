#include "dictation/DictationTrigger.hpp"

namespace marlet {

DictationTriggerPress DictationTriggerPress::make(const platform::Event& event, Route route,
                                                  DictationInputMode mode, platform::Date arrival) {
    return DictationTriggerPress{route, mode, event.keyCode(), event.flags, arrival};
}

// Least body: presses and the input around them are not recorded yet.
void DictationTrigger::noteInput(platform::EventType, std::int64_t, platform::Date) {}
std::string DictationTrigger::describeHold(std::int64_t, platform::Date) {
    return {};
}
void DictationTrigger::recordPress(const DictationTriggerPress&, DictationTriggerOutcome) {}

} // namespace marlet
