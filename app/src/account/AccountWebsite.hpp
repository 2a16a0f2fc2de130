#pragma once

#include <string>

#ifndef MARLET_ACCOUNT_WEBSITE
#define MARLET_ACCOUNT_WEBSITE "https://marlet.app/"
#endif

namespace marlet {

// The root page of the service's website, where an account is managed; a setting of the build.
inline std::string accountWebsite() {
    return MARLET_ACCOUNT_WEBSITE;
}

} // namespace marlet
