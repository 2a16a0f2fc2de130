#pragma once

#include "tests/support/AppTest.hpp"

#include <initializer_list>
#include <string>
#include <string_view>

namespace marlet::testing {

// The app fixture with the stand-in's input sources at hand.
class LayoutTest : public InstalledAppTest {
protected:
    platform::InputSources& sources = desktop.inputSources();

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
