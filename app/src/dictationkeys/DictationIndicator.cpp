#include "dictationkeys/DictationIndicator.hpp"

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet {

DictationIndicator DictationIndicator::current() {
    return platform::Platform::current().shared<DictationIndicator>();
}

void DictationIndicator::show(State state, bool isCommand, std::string appName) {
    platform::Platform::current().shared<DictationIndicator>() =
        DictationIndicator{state, isCommand, std::move(appName)};
    platform::NotificationCenter::defaultCenter().post(changedNotification);
}

} // namespace marlet
