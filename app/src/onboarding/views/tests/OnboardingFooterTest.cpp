/*
 * Shows the tour's footer in a test window and checks its primary action, its back button and its
 * step indicator while the tour's state changes underneath. A test sets the state, the permissions
 * or the model, then asks a helper that first runs the clock until idle, so the window has caught
 * up. Clicks land in `acted`, which lets a title and the action behind it be checked together. The
 * indicator is read from the dump lines of its capsules and compared with colours taken from the
 * skin.
 */
#include "onboarding/views/OnboardingFooter.hpp"

#include "onboarding/views/OnboardingSkin.hpp"
#include "onboarding/views/OnboardingStepIndicator.hpp"
#include "onboarding/views/tests/OnboardingViewTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace ui = platform::ui;
using Step = OnboardingStep;
using Phase = VoiceModelPreparationPhase;

// One window serves a whole test, so its steps build on each other: a permission granted early
// stays granted until it is set again.
class OnboardingFooterTest : public testing::OnboardingViewTest {
protected:
    std::shared_ptr<HostingWindow> host =
        showView(ui::View(OnboardingFooter{inputs()}).padding(ui::EdgeInsets{9, 38, 24, 38}), {1040, 81});

    // The primary action as the footer shows it: its title and whether a click reaches `next`.
    struct Onward {
        std::string title;
        bool acts = false;
        bool operator==(const Onward&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Onward& o) {
            return out << "\"" << o.title << "\"" << (o.acts ? " acting" : " inert");
        }
    };
    // Asking has a side effect: it clicks the button and replaces what `acted` held. No button
    // gives nullopt; a click that does anything but a single `next` makes the action inert.
    std::optional<Onward> onward() {
        clock.runUntilIdle();
        ui::Node* found = host->find(OnboardingFooter::nextIdentifier);
        if (!found) {
            return std::nullopt;
        }
        const std::string label = ui::dumpTree(*found);
        // The 7 is the length of `label="`, so the title runs from there to the next quote.
        const std::size_t at = label.find("label=\"") + 7;
        acted.clear();
        click(*host, OnboardingFooter::nextIdentifier);
        return Onward{label.substr(at, label.find('"', at) - at), acted == std::vector<std::string>{"next"}};
    }
    bool back() {
        clock.runUntilIdle();
        return host->find(OnboardingFooter::backIdentifier) != nullptr;
    }
    void grant(bool microphone, bool accessibility) {
        permissions.micGranted.set(microphone);
        permissions.axGranted.set(accessibility);
    }
};

TEST_F(OnboardingFooterTest, TheStepsBeforeReadyGoOnWithNextOrStartOnceTheirPermissionsAreGranted) {
    EXPECT_EQ(onward(), (Onward{"Дальше", true}));
    EXPECT_FALSE(back()) << "nothing before the welcome step";
    state.step.set(Step::layout);
    EXPECT_EQ(onward(), (Onward{"Дальше", true}));
    EXPECT_TRUE(back());
    acted.clear();
    click(*host, OnboardingFooter::backIdentifier);
    EXPECT_EQ(acted, (std::vector<std::string>{"back"}));

    state.step.set(Step::permissions);
    EXPECT_EQ(onward(), std::nullopt) << "nothing granted";
    grant(true, false);
    EXPECT_EQ(onward(), std::nullopt) << "only the microphone";
    EXPECT_TRUE(back());
    grant(true, true);
    EXPECT_EQ(onward(), (Onward{"Дальше", true}));

    state.permissionsOnly.set(true);
    EXPECT_EQ(onward(), (Onward{"Начать", true}));
    EXPECT_FALSE(back()) << "never in a permissions-only run";
    // Both permissions are still granted from above; the title follows the permissions-only run,
    // not the step.
    state.step.set(Step::welcome);
    EXPECT_EQ(onward(), (Onward{"Начать", true}));

    state.permissionsOnly.set(false);
    state.step.set(Step::ready);
    state.magicPhase.set(OnboardingFinalePhase::dissolving);
    EXPECT_FALSE(back()) << "not while the finale runs";
}

// A running download or a busy practice makes the action inert. Putting the download off opens it
// for an idle practice, and a failure that is put off opens it even for a busy one.
TEST_F(OnboardingFooterTest, OnTheReadyStepTheActionWaitsForTheModelAndThePracticeOrRetriesAFailure) {
    state.step.set(Step::ready);
    grant(true, true);
    downloading(100, 1000, 0.1);
    EXPECT_EQ(onward(), (Onward{"Дальше", false})) << "downloading";
    state.modelDownloadDeferred.set(true);
    EXPECT_EQ(onward(), (Onward{"Дальше", true})) << "put off, the practice idle";
    listen();
    EXPECT_EQ(onward(), (Onward{"Дальше", false})) << "put off, the practice busy";
    trial->reset();
    // The flag goes back before the model is ready, so that readiness alone opens the action.
    state.modelDownloadDeferred.set(false);
    ready();
    EXPECT_EQ(onward(), (Onward{"Дальше", true})) << "ready";
    listen();
    EXPECT_EQ(onward(), (Onward{"Дальше", false})) << "ready, the practice busy";
    trial->reset();

    model->fail(InterfaceText::verbatim("Нет сети"));
    // Only the title changes for a retry; the click still arrives as `next`.
    EXPECT_EQ(onward(), (Onward{"Повторить", true})) << "failed";
    state.modelDownloadDeferred.set(true);
    EXPECT_EQ(onward(), (Onward{"Дальше", true})) << "failed and put off";
    listen();
    EXPECT_EQ(onward(), (Onward{"Дальше", true}))
        << "failed, put off and busy: a failure always lets the person on";
}

TEST_F(OnboardingFooterTest, TheIndicatorMarksTheCurrentStepOfTheToursOrder) {
    const Water plain = OnboardingSkin{false}.plain();
    const Water text = OnboardingSkin{false}.text();
    auto marks = [&] {
        clock.runUntilIdle();
        std::vector<std::string> out;
        ui::Node* indicator = host->find("onboarding-step-indicator");
        if (!indicator) {
            return out;
        }
        for (ui::Node* n : ui::findAll(
                 *indicator, [](const ui::Node& n) { return ui::dumpLine(n).starts_with("capsule"); })) {
            const std::string line = ui::dumpLine(*n);
            // The fill is taken as the rest of the line, so it has to be the last thing printed
            // for a capsule. A colour that matches none of the three is kept as it is and appears
            // in the failure message.
            const std::string fill = line.substr(line.find("fill=") + 5);
            out.push_back(std::to_string(static_cast<int>(n->frame().size.width)) + " " +
                          (fill == hexOf(plain.accent2())                 ? "accent"
                           : fill == hexOf(plain.accent2().opacity(0.28)) ? "pale"
                           : fill == hexOf(text.outline().opacity(0.64))  ? "outline"
                                                                          : fill));
        }
        return out;
    };
    // Unlike `marks`, this neither runs the clock nor allows for a missing indicator, so it is
    // called after `marks`.
    auto label = [&] {
        return ui::accessibilityElements(*host->find("onboarding-step-indicator")).front().reading;
    };
    state.layoutAvailable.set(false);
    EXPECT_EQ(marks(), (std::vector<std::string>{"20 accent", "6 outline", "6 outline"}));
    state.layoutAvailable.set(true);
    state.step.set(Step::permissions);
    // Width 20 is the current step and 6 the others, pale behind it and outlined ahead. With the
    // layout step there are four, and the permissions come third.
    EXPECT_EQ(marks(), (std::vector<std::string>{"6 pale", "6 pale", "20 accent", "6 outline"}));
    EXPECT_EQ(label(), "3 из 4");
    state.layoutAvailable.set(false);
    // The layout step is current but not offered, so the indicator falls back to the first of
    // three.
    state.step.set(Step::layout);
    EXPECT_EQ(marks(), (std::vector<std::string>{"20 accent", "6 outline", "6 outline"}))
        << "a step not in the order";
    EXPECT_EQ(label(), "1 из 3");

    auto mirrored = showView(OnboardingStepIndicator{inputs()}, {100, 20}, ui::ColorScheme::light,
                             ui::LayoutDirection::rightToLeft);
    const auto capsules = ui::findAll(
        *mirrored->graph().root(), [](const ui::Node& n) { return ui::dumpLine(n).starts_with("capsule"); });
    ASSERT_EQ(capsules.size(), 3u);
    EXPECT_GT(capsules[0]->frame().minX(), capsules[2]->frame().minX()) << "the first step at the right";

    state.permissionsOnly.set(true);
    EXPECT_TRUE(marks().empty());
}

} // namespace
} // namespace marlet
