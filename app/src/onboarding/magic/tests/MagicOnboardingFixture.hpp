#pragma once

#include "onboarding/magic/MagicOnboarding.hpp"
#include "onboarding/magic/tests/SmallScreen.hpp"
#include "tests/support/AppTest.hpp"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marlet::testing {

// A showing on the small screen with the software GPU, its callbacks noted in order with the scene's
// time.
class MagicOnboardingFixture : public AppTest {
protected:
    void SetUp() override {
        useSoftwareGpu();
        desktop.screens().setScreens({smallMagicScreen()});
        clock.runUntilIdle();
        magic = std::make_shared<MagicOnboarding>();
    }
    void TearDown() override {
        magic.reset();
        AppTest::TearDown();
    }
    bool start(MagicGuidance guidance = MagicGuidance::silent, bool activate = true,
               std::optional<platform::Rect> inlineSkip = std::nullopt) {
        return magic->start(
            smallMagicScreen(), std::nullopt, true,
            [this] { events.push_back("arrival " + elapsed()); }, activate, guidance, inlineSkip,
            [this] { events.push_back("handoff " + elapsed()); },
            [this](MagicCompletionReason reason) {
                events.push_back("result " + std::to_string(static_cast<int>(reason)));
            },
            [this] { events.push_back("completion"); });
    }
    std::string elapsed() const {
        char text[16];
        std::snprintf(text, sizeof text, "%.2f", magic->view() ? magic->view()->scene().elapsed() : -9.0);
        return text;
    }
    // Frames on the display link, with the GPU's work let finish now and then.
    void runFor(double seconds) {
        for (double t = 0; t < seconds; t += 0.1) {
            clock.advance(0.1);
            clock.runUntilIdle();
        }
    }

    std::shared_ptr<MagicOnboarding> magic;
    std::vector<std::string> events;
};

} // namespace marlet::testing
