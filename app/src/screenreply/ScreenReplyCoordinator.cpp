#include "screenreply/ScreenReplyCoordinator.hpp"

#include "common/Log.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet {

ScreenReplyCoordinator& ScreenReplyCoordinator::shared() {
    return platform::Platform::current().shared<ScreenReplyCoordinator>();
}

// Least body: screen replies are not built yet, so none is ever generating.
void ScreenReplyCoordinator::cancel() {
    generating_ = false;
}

// Least body: no reply is drafted yet; the command is kept and logged.
void ScreenReplyCoordinator::run(const ReplyCommand& command, const std::optional<ReplyTarget>&) {
    lastCommand_ = command;
    Log::write("Screen reply: " + std::string(rawValue(command.kind)) + " command, " +
               Log::userText(command.intent) + " - screen replies are not built yet");
}

} // namespace marlet
