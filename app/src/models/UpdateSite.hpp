#pragma once

#include <string>
#include <string_view>

namespace marlet {

// The vendor's site as the app bundle's Info dictionary names it: the host of latest.json and the
// site the update window names, and the download page opened when the app cannot update itself.
namespace UpdateSite {

inline constexpr std::string_view vendorSiteNameKey = "vendorSiteName";
inline constexpr std::string_view downloadPageAddressKey = "downloadPageAddress";

// Empty when the bundle names none.
std::string vendorSiteName();
std::string downloadPageAddress();

} // namespace UpdateSite
} // namespace marlet
