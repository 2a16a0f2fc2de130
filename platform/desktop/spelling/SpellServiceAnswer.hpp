#pragma once

#include "platform/desktop/spelling/SpellDictionaries.hpp"

#include <string>
#include <string_view>

namespace marlet::platform {

// The answer line to one request line of the spelling service; a request it cannot read gets
// {"error": …}, so the asker never waits for a line.
std::string answerSpellRequest(SpellDictionaries& dictionaries, std::string_view request);

} // namespace marlet::platform
