/*
 * Reads the vendor's site name and download page from the build's information, with empty text for
 * a missing entry.
 */
#include "models/UpdateSite.hpp"

#include "common/BuildStamp.hpp"

namespace marlet::UpdateSite {

std::string vendorSiteName() {
    return BuildStamp::string(vendorSiteNameKey).value_or("");
}

std::string downloadPageAddress() {
    return BuildStamp::string(downloadPageAddressKey).value_or("");
}

} // namespace marlet::UpdateSite
