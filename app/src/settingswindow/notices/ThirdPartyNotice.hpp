#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// One outside component or model the app uses, as the notices panel credits it: its name, who made
// it, its licence in short form (two joined by " / ") and, in English, what the app uses it for.
struct ThirdPartyNotice {
    std::string name;
    std::string author;
    std::string license;
    std::string purpose;

    bool operator==(const ThirdPartyNotice&) const = default;

    // The fourteen notices in display order; the names are unique.
    static const std::vector<ThirdPartyNotice>& all();
    // The purpose line in the interface language; a purpose without a key shows as it stands.
    static std::string localizedPurpose(std::string_view purpose);
};

} // namespace marlet
