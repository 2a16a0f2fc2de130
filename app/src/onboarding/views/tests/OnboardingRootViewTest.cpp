/*
 * Shows the whole onboarding view in a test window and reads the resulting node tree: which parts
 * are present, where their frames lie and which clicks get through. State is changed either before
 * a window is made or while it is open; in the second case the clock has to run so that the view
 * catches up before the next look. Parts are found by identifier, by frame size or by the text of
 * the tree dump. Clicks are judged by the list the recording actions append to, so an empty list
 * means no click reached one of them.
 */
#include "common/AppLanguage.hpp"
#include "onboarding/views/OnboardingFooter.hpp"
#include "onboarding/views/OnboardingLanguageMenu.hpp"
#include "onboarding/views/OnboardingView.hpp"
#include "onboarding/views/OnboardingWindowControls.hpp"
#include "onboarding/views/PermissionCard.hpp"
#include "onboarding/views/tests/OnboardingViewTest.hpp"
#include "platform/ui/Format.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace ui = platform::ui;
using Step = OnboardingStep;
using Finale = OnboardingFinalePhase;

class OnboardingRootViewTest : public testing::OnboardingViewTest {
protected:
    // Window and view take the same scale, so the canvas is drawn for the window it sits in. The
    // view gets fresh inputs here, so a test that needs an action of its own has to build the view
    // itself, as the finale test does.
    std::shared_ptr<HostingWindow> showRoot(double scale = 1) {
        const ui::Size size = OnboardingViewport::windowSize(scale);
        return showView(OnboardingView{inputs(), {scale}}, size);
    }
    static bool has(HostingWindow& host, std::string_view identifier) {
        return host.find(identifier) != nullptr;
    }
};

// A permissions-only run shows where it stands by its own content: no indicator and no language
// menu, but the header with the model's status and the window's own buttons.
TEST_F(OnboardingRootViewTest, APermissionsOnlyRunKeepsTheHeaderAndButtonsWithoutIndicatorOrLanguageMenu) {
    // Both values are set before the window exists, so the first layout is already the
    // permissions-only one.
    state.permissionsOnly.set(true);
    state.step.set(Step::permissions);
    auto host = showRoot();
    EXPECT_FALSE(has(*host, "onboarding-step-indicator"));
    EXPECT_FALSE(has(*host, OnboardingLanguageMenu::identifier));
    // The two literals are wrapped because a braced list in a range-for needs one element type,
    // and the identifiers are string views.
    for (std::string_view id :
         {std::string_view("onboarding-brand-title"), std::string_view("onboarding-model-status"),
          OnboardingWindowControls::closeIdentifier, OnboardingWindowControls::minimizeIdentifier}) {
        EXPECT_TRUE(has(*host, id)) << id;
    }

    // The same window is kept from here on, so these checks also show that parts come and go with
    // the state and are not fixed when the view is made.
    state.permissionsOnly.set(false);
    state.step.set(Step::welcome);
    clock.runUntilIdle();
    EXPECT_TRUE(has(*host, "onboarding-step-indicator"));
    EXPECT_TRUE(has(*host, OnboardingLanguageMenu::identifier)) << "the menu belongs to the welcome step";
    EXPECT_FALSE(has(*host, "onboarding-backdrop-orbit")) << "the welcome step has no orbit";
    state.step.set(Step::ready);
    clock.runUntilIdle();
    EXPECT_FALSE(has(*host, OnboardingLanguageMenu::identifier));
    EXPECT_TRUE(has(*host, "onboarding-backdrop-orbit"));
}

// The canvas keeps its design size and is drawn shrunk about its centre into the smaller window.
TEST_F(OnboardingRootViewTest, AViewportScaleShrinksTheCanvasIntoAViewOfThatScale) {
    auto host = showRoot(0.8);
    ui::Node& root = *host->graph().root();
    EXPECT_EQ(root.frame().size, (ui::Size{832, 576}));
    const std::string dump = host->dump();
    EXPECT_NE(dump.find("scale=0.8"), std::string::npos) << dump.substr(0, 600);
    // The canvas has to be found by its size. The root cannot match, since its own frame is the
    // smaller 832 by 576.
    const auto canvases =
        ui::findAll(root, [](const ui::Node& n) { return n.frame().size == OnboardingViewport::designSize; });
    // Calling front() on an empty vector is undefined, so the test must stop here if nothing
    // matched.
    ASSERT_FALSE(canvases.empty());
    ui::Node* canvas = canvases.front();
    ASSERT_NE(canvas, nullptr);
    // The canvas frame stays 1040 by 720, so centring it gives (832 - 1040) / 2 = -104 across and
    // (576 - 720) / 2 = -72 down. The shrinking does not show in this frame, which is why the
    // scale is looked for in the dump.
    EXPECT_EQ(canvas->frame().minX(), -104) << "centred on the view";
    EXPECT_EQ(canvas->frame().minY(), -72);
}

// A right-to-left interface mirrors the whole canvas.
TEST_F(OnboardingRootViewTest, ARightToLeftInterfaceMirrorsTheCanvas) {
    // The window itself is still given the left-to-right direction by showView, so the mirroring
    // seen below comes from the view reading this default.
    ASSERT_TRUE(defaults.set(RTL::forcedKey, true));
    state.layoutAvailable.set(false);
    auto host = showRoot();
    const ui::Rect close = node(*host, OnboardingWindowControls::closeIdentifier).frame();
    EXPECT_GT(close.minX(), 900) << "the window's buttons at the top right";
    EXPECT_LT(close.minY(), 40);
    const ui::Rect brand = node(*host, "onboarding-brand-title").frame();
    const ui::Rect status = node(*host, "onboarding-model-status").frame();
    // Left edge against right edge: the two must be swapped and also not overlap.
    EXPECT_GT(brand.minX(), status.maxX()) << "the brand at the right end of the header";
    ui::Node& indicator = node(*host, "onboarding-step-indicator");
    const auto capsules =
        ui::findAll(indicator, [](const ui::Node& n) { return ui::dumpLine(n).starts_with("capsule"); });
    ASSERT_EQ(capsules.size(), 3u);
    EXPECT_GT(capsules.front()->frame().minX(), capsules.back()->frame().minX())
        << "the first step rightmost";

    ASSERT_TRUE(defaults.set(RTL::forcedKey, false));
    auto unmirrored = showRoot();
    EXPECT_LT(node(*unmirrored, OnboardingWindowControls::closeIdentifier).frame().minX(), 40);
}

// A language picked while the tour shows redraws all of it, in that language's direction.
TEST_F(OnboardingRootViewTest, ALanguagePickedWhileShownRedrawsTheWholeCanvasInItsDirection) {
    state.layoutAvailable.set(false);
    auto host = showRoot();
    // The starting side is checked first; without it the later check could pass on a view that was
    // mirrored from the outset.
    ASSERT_LT(node(*host, OnboardingWindowControls::closeIdentifier).frame().minX(), 40);
    // The default goes in before the language changes, so the redraw that follows already finds
    // the new direction.
    ASSERT_TRUE(defaults.set(RTL::forcedKey, true));
    state.interfaceLanguage.set("ar");
    clock.runUntilIdle();
    EXPECT_GT(node(*host, OnboardingWindowControls::closeIdentifier).frame().minX(), 900);
    ASSERT_TRUE(defaults.set(RTL::forcedKey, false));
}

// The finale: while it plays the chrome fades out over its animation and the step stops reacting;
// while it dissolves the chrome is back and the whole canvas fades and takes no click.
TEST_F(OnboardingRootViewTest, TheFinaleRemovesTheChromeThenDissolvesTheCanvas) {
    state.step.set(Step::permissions);
    auto in = inputs();
    // The shared inputs leave this action unset, so it is added here for the permission card's
    // click to leave a trace.
    in.actions.requestMic = [this] { acted.push_back("microphone"); };
    auto host = showView(OnboardingView{in, {1}}, OnboardingViewport::designSize);
    click(*host, PermissionCard::buttonIdentifier);
    click(*host, OnboardingWindowControls::closeIdentifier);
    EXPECT_EQ(acted, (std::vector<std::string>{"microphone", "close"}));

    state.magicPhase.set(Finale::waving);
    // Half the fade leaves the close button in the tree, which lets the test click something that
    // is visibly leaving.
    clock.advance(OnboardingView::finaleFadeSeconds / 2);
    ASSERT_TRUE(has(*host, OnboardingWindowControls::closeIdentifier)) << "still fading out";
    acted.clear();
    click(*host, OnboardingWindowControls::closeIdentifier);
    click(*host, PermissionCard::buttonIdentifier);
    EXPECT_TRUE(acted.empty()) << "neither a button on its way out nor the step takes a click";
    // Together with the half above this makes one and a half fades, well past the end, so the
    // chrome must be gone from the tree and not just transparent.
    clock.advance(OnboardingView::finaleFadeSeconds);
    for (std::string_view id : {OnboardingWindowControls::closeIdentifier, OnboardingFooter::backIdentifier,
                                std::string_view("onboarding-model-status")}) {
        EXPECT_FALSE(has(*host, id)) << id;
    }
    click(*host, PermissionCard::buttonIdentifier);
    EXPECT_TRUE(acted.empty());

    state.magicPhase.set(Finale::dissolving);
    state.magicDissolveProgress.set(0.5);
    clock.advance(OnboardingView::finaleFadeSeconds);
    ASSERT_TRUE(has(*host, OnboardingWindowControls::closeIdentifier));
    // The expected number goes through formatNumber so that it is spelled as the dump spells it.
    EXPECT_NE(host->dump().find("opacity=" + ui::formatNumber(0.5)), std::string::npos);
    click(*host, OnboardingWindowControls::closeIdentifier);
    click(*host, PermissionCard::buttonIdentifier);
    EXPECT_TRUE(acted.empty()) << "a dissolving canvas takes no click";

    // The dissolve progress is left at 0.5 on purpose: clicks must work again although it was not
    // put back. The list has been empty since it was cleared, so it holds just these two clicks.
    state.magicPhase.set(Finale::idle);
    clock.advance(OnboardingView::finaleFadeSeconds);
    click(*host, OnboardingFooter::backIdentifier);
    click(*host, PermissionCard::buttonIdentifier);
    EXPECT_EQ(acted, (std::vector<std::string>{"back", "microphone"}))
        << "the progress counts only while dissolving";
}

} // namespace
} // namespace marlet
