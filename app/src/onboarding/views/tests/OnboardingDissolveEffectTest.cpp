/*
 * Draws a button through the dissolve effect at six progress values, with reduced motion off and
 * on. The opacity in the dump and the arrival of a click are read from the same host, so a page
 * that looks right but wrongly takes or ignores clicks shows up.
 */
#include "onboarding/views/OnboardingDissolveEffect.hpp"

#include "platform/ui/Button.hpp"
#include "platform/ui/Format.hpp"
#include "platform/ui/Text.hpp"
#include "tests/support/UiTest.hpp"

#include <gtest/gtest.h>
#include <string>

namespace marlet {
namespace {

class OnboardingDissolveEffectTest : public testing::UiTest {};

// The page fades with the progress, held to 0…1, and stops taking clicks as soon as the fade begins;
// the reduce-motion flag changes neither.
TEST_F(OnboardingDissolveEffectTest, ThePageFadesWithTheProgressAndTakesClicksOnlyBeforeItBegins) {
    struct Case {
        double progress;
        double opacity;
        bool clickable;
    };
    for (bool reduceMotion : {false, true}) {
        // Clicks end somewhere above 0.0009 and at 0.001 at the latest, so a page drawn at 0.9991
        // still takes them. Progress -1 is drawn as 0 would be, and 2 as 1.
        for (const Case& c : {Case{-1, 1, true}, Case{0, 1, true}, Case{0.0009, 0.9991, true},
                              Case{0.001, 0.999, false}, Case{0.5, 0.5, false}, Case{2, 0, false}}) {
            int pressed = 0;
            ui::View button = ui::Button(ui::Text::verbatim("Next"), [&pressed] {
                                  ++pressed;
                              }).accessibilityIdentifier("next");
            auto host = show(OnboardingDissolveEffect{c.progress, reduceMotion}.apply(std::move(button)));
            const std::string dump = host->dump();
            const std::string trace = std::to_string(c.progress) + (reduceMotion ? " reduced" : "");
            EXPECT_NE(dump.find("opacity=" + platform::ui::formatNumber(c.opacity)), std::string::npos)
                << trace << "\n"
                << dump;
            click(*host, "next");
            EXPECT_EQ(pressed, c.clickable ? 1 : 0) << trace;
        }
    }
}

} // namespace
} // namespace marlet
