#pragma once

#include "tests/support/FixtureBundle.hpp"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>

namespace marlet::testing {

// Puts the app's own strings tables of `languages` into the fixture bundle, as the installed app has
// them, so texts read as the person reads them.
inline void installAppStrings(const FixtureBundle& bundle,
                              std::initializer_list<std::string_view> languages) {
    const std::filesystem::path resources = std::filesystem::path(MARLET_SOURCE_DIR) / "app/resources";
    for (std::string_view code : languages) {
        for (const char* table : {"Localizable.strings", "V4.strings"}) {
            std::filesystem::path relative = std::filesystem::path(std::string(code) + ".lproj") / table;
            std::ifstream in(resources / relative, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            bundle.writeResource(relative, text.str());
        }
    }
}

} // namespace marlet::testing
