#pragma once

#include <optional>
#include <string_view>

namespace marlet {

// Whether the keyboard tap may run at all: not while the login session is off the console, and not
// once this copy's executable was replaced on disk (then it hands over to the installed copy).
namespace InputTapPresence {

enum class Refusal { offConsole, executableReplaced };

std::string_view text(Refusal refusal);
std::optional<Refusal> refusal(bool onConsole, bool executableIntact);

} // namespace InputTapPresence

namespace LoginConsole {
bool isOnConsole();
} // namespace LoginConsole

namespace RunningExecutable {
// Takes the identity of the executable file this copy was launched from, once.
void takeLaunchIdentity();
bool isIntact();
} // namespace RunningExecutable

namespace ExecutableHandover {
// Quits this copy for the installed one when that is safe, or returns.
void attempt(bool busy, int pendingTails, double now);
bool keepsTapWhileBusy(bool busy, double now);
} // namespace ExecutableHandover

} // namespace marlet
