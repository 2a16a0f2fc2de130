#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlet {

// Spoken technical acronyms that Russian recognition writes as Cyrillic words ("апи", "впн",
// "хтмлку") written back as the acronyms ("API", "VPN", "HTML-ку"). Pure; any thread.
namespace AcronymSnap {

inline constexpr std::string_view environmentSwitch = "MARLET_RULE_ACRONYM_SNAP";

// One table row: the lower-case recognised form (two words joined by one space) and what replaces
// it; `why` and `dictNote` only document the row.
struct Entry {
    std::string_view key;
    std::string_view out;
    std::string_view why;
    std::string_view dictNote;
};

// The text as recognised, and what was written instead.
using Hit = std::pair<std::string, std::string>;

struct Result {
    std::string text;
    std::vector<Hit> hits;
};

// Off only with the switch set to exactly "0"; read at every call.
bool isEnabled();
Result apply(std::string_view text);

} // namespace AcronymSnap
} // namespace marlet
