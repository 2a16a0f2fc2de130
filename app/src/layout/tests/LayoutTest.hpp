#pragma once

#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Environment.hpp"
#include "tests/support/DesktopTest.hpp"
#include "tests/support/FixtureBundle.hpp"
#include "tests/support/TempHome.hpp"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace marlet::testing {

// A fresh platform and stand-in desktop in a fresh home, with the app log's lines at hand.
class LayoutTest : protected detail::HomeBeforePlatform, public DesktopTest {
protected:
    testing::FixtureBundle bundle{home.path() / "Applications"}; // the log goes to the home folder
    platform::InputSources& sources = desktop.inputSources();

    // The app log's lines without their times.
    std::vector<std::string> logged() const {
        std::ifstream in(home.path() / "Library/Logs/Marlet/marlet.log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line.substr(9));
        }
        return lines;
    }
    std::vector<std::string> loggedWith(std::string_view prefix) const {
        std::vector<std::string> out;
        for (std::string& line : logged()) {
            if (line.starts_with(prefix)) {
                out.push_back(std::move(line));
            }
        }
        return out;
    }
    // Exactly these sources enabled.
    void enableOnly(std::initializer_list<std::string_view> ids) {
        for (const platform::InputSource& source : sources.list(true)) {
            sources.disable(source.id);
        }
        for (std::string_view id : ids) {
            sources.enable(id);
        }
        clock.runUntilIdle();
    }
    void setEnvironment(std::string name, std::string value) {
        platform::Environment::current().set(std::move(name), std::move(value));
    }
};

} // namespace marlet::testing
