#pragma once

#include "account/MarletSupabaseAccountError.hpp"
#include "common/InterfaceText.hpp"
#include "platform/foundation/Http.hpp"

#include <string>
#include <variant>

// Any failure of an account operation as one short sentence the person can act on, in the
// interface language; its technical cause goes to the log. Keeps no state; any thread.
namespace marlet::AccountErrorWords {

enum class Kind { network, server, session, unknown };

// A failure of another kind: its type's name and its description, as the log shows them.
struct OtherError {
    std::string typeName;
    std::string description;
};
// A network failure is the exchange's own error.
using Error = std::variant<MarletSupabaseAccountError, platform::Http::Error, OtherError>;

// Logs "account: failure shown in own words - <type>: <description>", then gives the sentence.
InterfaceText describe(const Error& error);
Kind kind(const Error& error);
InterfaceText text(Kind kind);

} // namespace marlet::AccountErrorWords
