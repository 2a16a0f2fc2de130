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
} // namespace marlet
