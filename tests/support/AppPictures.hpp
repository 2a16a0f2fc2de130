#pragma once

#include "tests/support/FixtureBundle.hpp"

#include <filesystem>

namespace marlet::testing {

// Puts the app's own pictures of where Marlet lives on the screen (the presence styles' previews)
// into the fixture bundle, as the installed app has them, so the windows that show them draw them.
inline void installAppPictures(const FixtureBundle& bundle) {
    bundle.copyResources(std::filesystem::path(MARLET_SOURCE_DIR) / "app/resources/onboarding", "onboarding");
}

} // namespace marlet::testing
