#pragma once

#include <string>
#include <string_view>

namespace marlet::standins::auth {

// The stand-in's codes and tokens, from OpenSSL's secure generator, and the proof-key digest.
std::string randomUUID(); // lower case, version 4
std::string randomToken();
std::string sha256(std::string_view bytes);
std::string base64url(std::string_view bytes); // without padding

} // namespace marlet::standins::auth
