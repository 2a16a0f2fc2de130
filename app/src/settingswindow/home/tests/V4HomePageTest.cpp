// The settings home page: which features it lists and which one its stage shows, the row switches
// and key lines that reach the controller (and nothing without one), its layout, the footer per
// feature and the stand's probe marks.
#include "settingswindow/home/V4HomePage.hpp"

#include "input/shortcuts/tests/ShortcutTestKeys.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/render/BackingStore.hpp"
#include "platform/ui/render/KeptLayer.hpp"
#include "settings/home/V4HomeProbe.hpp"
#include "settings/keys/V4ShortcutRecorderFocus.hpp"
#include "settings/kit/V4PageFrame.hpp"
#include "settingswindow/V4RootStatistics.hpp"
#include "settingswindow/home/tests/HomePageClicks.hpp"
#include "settingswindow/tests/SettingsWindowTest.hpp"
#include "tests/support/VerbatimText.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using marlet::testing::operator""_words;
using namespace marlet::testing;
namespace KeyCode = platform::KeyCode;
using Mic = platform::Permissions::MicrophoneStatus;

namespace {

// Writes down each call, as the settings window controller would receive it.
class RecordingController : public V4HomeControlling {
public:
    // Calls in the order they came. The recorder changes no model, so the keys a page shows stay
    // as the test set them, even after a pick.
    std::vector<std::string> calls;
    void setDictationShortcut(const ShortcutBinding& b) override {
        calls.push_back("dictation " + ShortcutBinding::label(b));
    }
    void setCommandShortcut(const ShortcutBinding& b) override {
        calls.push_back("command " + ShortcutBinding::label(b));
    }
    void clearCommandShortcut() override { calls.push_back("clearCommand"); }
    void setCommandShortcutEnabled() override { calls.push_back("commandEnabled"); }
    // A cleared key is written as "polish off", while the row switch below writes the bare
    // "polish", so a test can tell the two calls apart.
    void setPolishShortcut(const std::optional<ShortcutBinding>& b) override {
        calls.push_back("polish " + (b ? ShortcutBinding::label(b) : std::string("off")));
    }
    void toggleLayoutSwitcher() override { calls.push_back("layout"); }
    void togglePolish() override { calls.push_back("polish"); }
    void toggleSelectionActions() override { calls.push_back("selection"); }
    void toggleMeetings() override { calls.push_back("meetings"); }
    void toggleClipboardHistory() override { calls.push_back("clipboard"); }
};

// Shows the page over a model the test sets by hand and a controller that only records, so what
// the page asks for is checked apart from what the owners would do with it.
class V4HomePageTest : public SettingsWindowTest {
protected:
    // The starting point the tests count on: both optional features available, right Command for
    // dictation, right Option for voice commands and no key for proofreading.
    V4HomePageTest() {
        st.typingToolsAvailable.set(true);
        st.punctuationAvailable.set(true);
        st.dictationKey.set(lone(KeyCode::rightCommand));
        st.commandKey.set(lone(KeyCode::rightOption));
        st.punctuationKey.set(std::nullopt);
    }
    // Installed while the fixture is built, before any page is shown, with an effect that does
    // nothing. Tests ask it which line is recording, if any.
    V4ShortcutRecorderFocus& focus = platform.install(
        std::make_shared<V4ShortcutRecorderFocus>(V4ShortcutRecorderFocus::Effects{[](bool) {}}));
    RecordingController controller;

    // Builds a new page value from the current state on every call, so asking it for its features
    // after a change gives the new answer without a window. Without a controller it gets a null
    // pointer.
    V4HomePage page(bool withController = true) {
        return {&st, &v4, withController ? &controller : nullptr, light, V4RootStatistics::model(st), false};
    }
    // The scroll view lets the page be taller than the 640 points of the window.
    std::shared_ptr<ui::HostingWindow> showPage(bool withController = true, double width = 900) {
        return show(ui::ScrollView(ui::View(page(withController))), {{0, 0}, {width, 640}});
    }
    static ui::Node* shown(ui::HostingWindow& host, std::string_view identifier) {
        return marlet::testing::shownNode(host, identifier);
    }
    void clickShown(ui::HostingWindow& host, std::string_view identifier) {
        marlet::testing::clickShown(desktop, clock, host, identifier);
    }
    // Turns the features into their raw names, so a failed comparison prints readable words.
    static std::vector<std::string> features(const std::vector<V4HomeFeature>& list) {
        std::vector<std::string> raw;
        for (V4HomeFeature f : list) {
            raw.emplace_back(rawValue(f));
        }
        return raw;
    }
};

// The window draws each frame of the playing stage and a click on another row only where its
// picture changed, and shows what the same views drawn whole show.
TEST_F(V4HomePageTest, APlayingStageDrawnWhereItChangedShowsWhatAWholeDrawingShows) {
    auto host = showPage();
    // The reference picture: the same node tree drawn from nothing at the same scale over the same
    // background, without using what the window kept from earlier frames.
    auto whole = [&] {
        return ui::drawToBitmap(*host->graph().root(), host->contentSize(), 2,
                                host->graph().environment().resolve(host->style().backgroundColor));
    };
    (void)host->render(2);
    (void)host->render(2);
    // Counts the frames whose damage left out some of the rows. Equal pictures alone would not
    // show that anything was drawn in part.
    int inPart = 0;
    for (int frame = 0; frame < 45; ++frame) {
        // After 30 steps of 1/20 s, so 1.5 s into the play, the second row is chosen; the frames
        // after it cover the change of stage as well.
        if (frame == 30) {
            clickShown(*host, "settings-home-feature-" + std::string(rawValue(page().visibleFeatures()[1])));
        }
        clock.advance(1 / 20.0);
        host->layoutIfNeeded();
        ui::Bitmap drawn = host->render(2);
        ASSERT_TRUE(drawn == whole()) << "frame " << frame;
        // The window is 640 points high and drawn at scale 2, which makes 1280 pixel rows. Damage
        // of fewer rows than that is a partial drawing.
        inPart += host->backing().lastDamage().rows(1280) < 1280 ? 1 : 0;
    }
    EXPECT_GT(inPart, 30) << "most frames draw only a part of the window";
}

// The playing stage keeps its images from one step to the next: its first change draws its shadowed
// column into the image it held, and once its scene has played a round, the steps of the next round
// draw into the images it holds, making none; the frames of each step show what the same views drawn
// whole show.
TEST_F(V4HomePageTest, APlayingStageDrawsItsStepsIntoTheImagesItHolds) {
    auto host = showPage();
    (void)host->render(2);
    // Kept layers are looked for after the first render, and the list must not be empty, since its
    // first node is used for all the counts below.
    const std::vector<ui::Node*> layered = ui::findAll(
        *shown(*host, "settings-home-stage"), [](const ui::Node& n) { return n.keptLayer != nullptr; });
    ASSERT_FALSE(layered.empty());
    ui::Node* column = layered.front(); // the outermost: the column under its two shadows
    auto whole = [&] {
        return ui::drawToBitmap(*host->graph().root(), host->contentSize(), 2,
                                host->graph().environment().resolve(host->style().backgroundColor));
    };
    // Plays at 60 frames a second and renders only when the window asks for it. The frame number
    // starts again at zero with each call, and the costly whole drawing is compared on every 90th
    // frame, if that frame is drawn at all.
    auto play = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            clock.advance(1 / 60.0);
            host->layoutIfNeeded();
            if (host->needsDisplay()) {
                const ui::Bitmap drawn = host->render(2);
                if (frame % 90 == 0) { // a step's first frame
                    ASSERT_TRUE(drawn == whole()) << "frame " << frame;
                }
            }
        }
    };
    play(60);
    // The count after the first second is the base, so the images made for the very first drawing
    // do not enter the difference checked below.
    const int firstDrawing = column->keptLayer->imagesMade();
    play(60);
    // The first change keeps the stages it composes (the content and what the inner shadow composites)
    // and draws into its image as it was; the frame after it draws into copies of the two blurred masks
    // the thread keeps too.
    EXPECT_EQ(column->keptLayer->imagesMade() - firstDrawing, 4);
    // Twelve more seconds let the scene finish its round before the second base is taken. Images
    // made during that round are allowed.
    play(12 * 60);
    const int madeByThen = column->keptLayer->imagesMade();
    const int drawnByThen = column->keptLayer->redraws();
    play(11 * 60);
    // The redraws must grow as well: a stage that stood still would also make no new images, and
    // the check after this one would pass for nothing.
    EXPECT_GT(column->keptLayer->redraws(), drawnByThen + 5) << "the next round's steps are drawn";
    EXPECT_EQ(column->keptLayer->imagesMade(), madeByThen) << "into the images it holds";
}

TEST_F(V4HomePageTest, TheListLeavesOutWhatThisMacCannotOfferAndAHiddenChoiceShowsDictation) {
    EXPECT_EQ(features(page().visibleFeatures()),
              (std::vector<std::string>{"dict", "polish", "cmd", "sel", "meet", "layout", "clip"}));
    // This flag takes away the layout row alone, the next one the proofreading row; the others
    // keep their order.
    st.typingToolsAvailable.set(false);
    EXPECT_EQ(features(page().visibleFeatures()),
              (std::vector<std::string>{"dict", "polish", "cmd", "sel", "meet", "clip"}));
    st.punctuationAvailable.set(false);
    EXPECT_EQ(features(page().visibleFeatures()),
              (std::vector<std::string>{"dict", "cmd", "sel", "meet", "clip"}));

    // The stored choice is a feature that is hidden at this point. The page falls back to
    // dictation without writing over the choice, which is why the layout comes back below as soon
    // as it is available.
    v4.homeFeature.set(V4HomeFeature::layout);
    auto host = showPage();
    EXPECT_EQ(page().selectedFeature(), V4HomeFeature::dictation);
    EXPECT_EQ(host->find("settings-home-feature-layout"), nullptr);
    EXPECT_TRUE(node(*host, "settings-home-feature-dict").attributes().accessibility.isSelected);
    st.typingToolsAvailable.set(true);
    // The window takes up the changed model while the clock runs; before that its rows would still
    // be the old ones.
    clock.runUntilIdle();
    EXPECT_EQ(page().selectedFeature(), V4HomeFeature::layout) << "chosen again without a click";
    EXPECT_TRUE(node(*host, "settings-home-feature-layout").attributes().accessibility.isSelected);
}

// Calls the static toggle directly, without a window, so the result depends only on the feature,
// the model and the permissions.
TEST_F(V4HomePageTest, EachRowSwitchReachesItsOwnerCallAfterTheAccessCheckItNeeds) {
    struct Case {
        V4HomeFeature feature;
        std::vector<std::string> calls;
    };
    // With access granted each switch makes one call, except dictation, which has no switch call
    // and must leave the list empty.
    const Case granted[] = {
        {V4HomeFeature::dictation, {}},
        {V4HomeFeature::polish, {"polish"}},
        {V4HomeFeature::commands, {"commandEnabled"}},
        {V4HomeFeature::layout, {"layout"}},
        {V4HomeFeature::selection, {"selection"}},
        {V4HomeFeature::meetings, {"meetings"}},
        {V4HomeFeature::clipboard, {"clipboard"}},
    };
    for (const Case& c : granted) {
        controller.calls.clear();
        V4HomePage::toggle(c.feature, st, &controller);
        EXPECT_EQ(controller.calls, c.calls) << rawValue(c.feature);
        // The same toggle without a controller must simply return.
        V4HomePage::toggle(c.feature, st, nullptr);
    }

    controller.calls.clear();
    // With Accessibility refused, the proofreading switch prompts once and stops before the
    // controller.
    desktop.permissions().setAccessibilityTrusted(false);
    V4HomePage::toggle(V4HomeFeature::polish, st, &controller);
    EXPECT_TRUE(controller.calls.empty()) << "proofreading asks for Accessibility both ways";
    EXPECT_EQ(desktop.permissions().accessibilityPrompts(), 1);
    // The voice commands still have their key, so this toggle switches them off and goes through
    // although Accessibility is still refused.
    V4HomePage::toggle(V4HomeFeature::commands, st, &controller);
    EXPECT_EQ(controller.calls, std::vector<std::string>{"commandEnabled"}) << "switching off asks nothing";

    controller.calls.clear();
    // Without a key the next toggle means switching on. Accessibility is granted again, so the
    // undecided microphone is the only thing left to hold the call back.
    st.commandKey.set(std::nullopt);
    desktop.permissions().setAccessibilityTrusted(true);
    desktop.permissions().setMicrophoneStatus(Mic::notDetermined);
    V4HomePage::toggle(V4HomeFeature::commands, st, &controller);
    EXPECT_TRUE(controller.calls.empty()) << "switching on waits for the microphone";
    EXPECT_EQ(desktop.permissions().microphoneRequests(), 1);
}

TEST_F(V4HomePageTest, TheKeyLinesHandTheirPicksToTheirOwnOwnerCalls) {
    auto host = showPage();
    clickShown(*host, "settings-home-key");
    // Delete clears a key on the lines that may be empty; here it must record nothing, and Escape
    // then leaves the recording so that the next click starts a new one.
    tapKey(KeyCode::deleteKey);
    tapKey(KeyCode::escape);
    EXPECT_TRUE(controller.calls.empty()) << "the dictation line never turns off";
    clickShown(*host, "settings-home-key");
    desktop.inputEvents().pressKey(KeyCode::option);
    desktop.inputEvents().releaseKey(KeyCode::option);
    clock.runUntilIdle();
    ASSERT_EQ(controller.calls.size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this checks the prefix:
    // the pick went to the dictation call.
    EXPECT_EQ(controller.calls[0].rfind("dictation ", 0), 0u) << controller.calls[0];

    controller.calls.clear();
    clickShown(*host, "settings-home-feature-polish");
    // The accepted key ended the recording, so no line is recording when the stage changes.
    EXPECT_EQ(focus.owner(), std::nullopt);
    EXPECT_NE(shown(*host, "settings-home-key"), nullptr);
    EXPECT_NE(ui::findByText(*shown(*host, "settings-home-key"), "Not assigned"), nullptr);
    clickShown(*host, "settings-home-key");
    // On this line Delete hands over an empty key, which the controller records as "polish off".
    tapKey(KeyCode::deleteKey);
    EXPECT_EQ(controller.calls, std::vector<std::string>{"polish off"});

    controller.calls.clear();
    clickShown(*host, "settings-home-feature-cmd");
    clickShown(*host, "settings-home-key");
    // Makes sure a recording is running first; otherwise finding none after the switch would prove
    // nothing.
    ASSERT_TRUE(focus.owner().has_value());
    clickShown(*host, "settings-home-feature-dict");
    EXPECT_EQ(focus.owner(), std::nullopt) << "switching the stage ends the recording";
    EXPECT_TRUE(controller.calls.empty());
}

TEST_F(V4HomePageTest, EachLineKnowsTheOtherKeysByNameAndTheCommandsLineTheKeyItWouldRestore) {
    // This is the key the proofreading line owns, as the first refusal below shows by its name.
    st.punctuationKey.set(lone(KeyCode::rightShift));
    auto host = showPage();
    // The texts of the key line on show joined by spaces, read anew at each call, because the line
    // changes while it records.
    auto reads = [&] {
        std::string all;
        for (ui::Node* text : ui::findAll(*shown(*host, "settings-home-key"),
                                          [](const ui::Node& n) { return n.blueprint().kind() == "text"; })) {
            all += (all.empty() ? "" : " ") + text->blueprint().textContent(*text);
        }
        return all;
    };
    // Presses and releases one key without clicking the line first. A refused key leaves the
    // recording open, so several keys can be tried after one click.
    auto tryKey = [&](std::uint16_t keyCode) {
        desktop.inputEvents().pressKey(keyCode);
        desktop.inputEvents().releaseKey(keyCode);
        clock.runUntilIdle();
    };
    clickShown(*host, "settings-home-key");
    tryKey(KeyCode::rightShift);
    EXPECT_EQ(reads(), "Already used by Proofreading · Esc to cancel");
    tryKey(KeyCode::rightOption);
    EXPECT_EQ(reads(), "Already used by Voice commands · Esc to cancel");
    // The last key was refused and the line is still recording; Escape ends that before another
    // stage is chosen.
    tapKey(KeyCode::escape);

    clickShown(*host, "settings-home-feature-polish");
    clickShown(*host, "settings-home-key");
    tryKey(KeyCode::rightCommand);
    EXPECT_EQ(reads(), "Already used by Dictation · Esc to cancel");
    // A key nobody uses is accepted. The controller only records it, so the model does not change
    // and left Option is still free for the commands line further down.
    tryKey(KeyCode::option);
    EXPECT_EQ(controller.calls,
              std::vector<std::string>{"polish " + ShortcutBinding::label(lone(KeyCode::option))});

    controller.calls.clear();
    // Voice commands are off but remember left Control. The line must show that key and not an
    // empty one.
    st.commandKey.set(std::nullopt);
    st.commandKeyToRestore.set(lone(KeyCode::control));
    clickShown(*host, "settings-home-feature-cmd");
    EXPECT_EQ(reads(), "left Control · Change") << "the key turning voice commands on would restore";
    clickShown(*host, "settings-home-key");
    tryKey(KeyCode::option);
    EXPECT_EQ(controller.calls,
              std::vector<std::string>{"command " + ShortcutBinding::label(lone(KeyCode::option))});
}

// Without a controller the page still changes its own state, the selected row and the recording,
// but has nobody to hand a change of settings to.
TEST_F(V4HomePageTest, WithoutAControllerRowsSelectAndLinesRecordButNothingChanges) {
    auto host = showPage(false);
    clickShown(*host, "settings-home-switch-clip");
    EXPECT_EQ(v4.homeFeature.get(), V4HomeFeature::clipboard) << "the switch selects";
    clickShown(*host, "settings-home-feature-dict");
    clickShown(*host, "settings-home-key");
    EXPECT_TRUE(focus.owner().has_value());
    desktop.inputEvents().pressKey(KeyCode::option);
    desktop.inputEvents().releaseKey(KeyCode::option);
    clock.runUntilIdle();
    // The pressed key ends the recording as usual, while the dictation key in the model stays
    // right Command.
    EXPECT_EQ(focus.owner(), std::nullopt);
    EXPECT_EQ(st.dictationKey.get(), lone(KeyCode::rightCommand));
    EXPECT_TRUE(controller.calls.empty());
}

TEST_F(V4HomePageTest, TheStageColumnIsAsTallAsTheTallestStageWhateverIsSelected) {
    auto host = showPage();
    host->layoutIfNeeded();
    // Every node with the stage's identifier is wanted here, the hidden measuring copies included,
    // so the search goes over the whole tree and not through the helper that finds the one on
    // show.
    std::vector<double> copies;
    for (ui::Node* copy : ui::findAll(*host->graph().root(), [](const ui::Node& n) {
             return ui::identifierOf(n) == "settings-home-stage";
         })) {
        copies.push_back(copy->frame().size.height);
    }
    // Seven visible features give seven copies, and the stage on show is the eighth. A hidden
    // feature would lower the number.
    ASSERT_EQ(copies.size(), 8u) << "seven measuring copies and the stage on show";
    const double tallest = *std::ranges::max_element(copies);
    const double pageHeight = node(*host, "settings-home-page").frame().size.height;
    // Each feature is put on stage in turn. The page height must not move, or the page would jump
    // when another row is clicked.
    for (V4HomeFeature feature : page().visibleFeatures()) {
        v4.homeFeature.set(feature);
        clock.runUntilIdle();
        host->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(node(*host, "settings-home-page").frame().size.height, pageHeight)
            << rawValue(feature);
        const ui::Rect onShow = shown(*host, "settings-home-stage")->frame();
        // The first row of the list marks the top of the stage column. From there the stage may
        // reach down as far as the tallest copy, with half a point allowed for rounding.
        const double top = node(*host, "settings-home-feature-dict").frame().minY();
        EXPECT_GE(onShow.minY(), top - 0.5) << rawValue(feature) << ": the stage stays inside its column";
        EXPECT_LE(onShow.maxY(), top + tallest + 0.5) << rawValue(feature);
    }
}

TEST_F(V4HomePageTest, TheSameRowKeepsItsStageAndAnotherRowMakesAFreshOne) {
    auto host = showPage();
    // The node's address stands for its identity: the same row must keep the very node, another
    // row must bring a different one.
    const ui::Node* first = shown(*host, "settings-home-stage");
    clickShown(*host, "settings-home-feature-dict");
    EXPECT_EQ(shown(*host, "settings-home-stage"), first);
    clickShown(*host, "settings-home-feature-sel");
    EXPECT_EQ(v4.homeFeature.get(), V4HomeFeature::selection);
    EXPECT_NE(shown(*host, "settings-home-stage"), first);
}

TEST_F(V4HomePageTest, TheCompactAndRoomyLayoutsAndTheWidthCap) {
    // One layout to check: the window width and what is expected in it. The top is measured from
    // the page's upper edge, the side from the left edge of the capped content.
    struct Case {
        bool compact;
        double window;
        double heading, top, side, contentWidth;
    };
    // The title line of every page: its margins and the title's 6 points above it.
    const Case cases[] = {
        {true, 900, 26, 28, 28, 800},
        {false, 900, 26, 36, 40, 800},
        {true, 700, 26, 28, 28, 700},
    };
    std::vector<double> listTops;
    for (const Case& c : cases) {
        // This is a plain field and not an observed value, so it is set before the page is built,
        // and every case gets a window of its own.
        v4.compact = c.compact;
        auto host = showPage(true, c.window);
        host->layoutIfNeeded();
        const ui::Rect content = node(*host, "settings-home-page").frame();
        const ui::Node* title = host->findText("Home");
        ASSERT_NE(title, nullptr);
        // The heading size is looked for as text in the title's dump line, "26" in all three
        // cases.
        EXPECT_NE(ui::dumpLine(*title).find(std::to_string(static_cast<int>(c.heading))), std::string::npos)
            << ui::dumpLine(*title);
        const ui::Rect list = node(*host, "settings-home-feature-dict").frame();
        // The content is centred once the window is wider than the cap: at 900 points (900 - 800)
        // / 2 = 50 are left on each side, so the list starts at 78 when compact and at 90 when
        // roomy. At 700 nothing is left over and it starts at 28.
        const double left = (c.window - c.contentWidth) / 2;
        EXPECT_NEAR(list.minX(), left + c.side, 0.5) << "compact " << c.compact << " in " << c.window;
        EXPECT_NEAR(title->frame().minY() - content.minY(), c.top, 3) << "compact " << c.compact;
        const ui::Node* label = host->findText("FEATURES");
        ASSERT_NE(label, nullptr);
        EXPECT_NEAR(label->frame().minX() - list.minX(), 2, 0.01) << "the label stands 2 points in";
        EXPECT_EQ(list.size.width, V4HomePage::listWidth);
        EXPECT_NEAR(shown(*host, "settings-home-stage")->frame().minX() - list.maxX(), 12, 0.01)
            << "the columns' gap";
        // Kept from case to case, as the distance from the page's top, so that the two layouts can
        // be compared after the loop.
        listTops.push_back(list.minY() - content.minY());
    }
    // Roomy against compact: 8 more above and 9 more above the label.
    EXPECT_NEAR(listTops[1] - listTops[0], 8 + 9, 0.01);
}

TEST_F(V4HomePageTest, TheTitleStandsWhereEveryOtherPagesTitleDoes) {
    for (bool compact : {false, true}) {
        v4.compact = compact;
        // Both windows are 700 points wide, so the two titles have the same room and the same
        // margins to stand in.
        auto home = showPage(true, 700);
        // Any page built on the shared frame will do for the comparison; this one has an empty
        // body, because only its title is measured.
        auto keys = show(
            ui::ScrollView(ui::View(V4PageFrame{"Keyboard shortcuts"_words, light, compact, ui::Spacer(0)})),
            {{0, 0}, {700, 640}});
        const ui::Node* homeTitle = home->findText("Home");
        const ui::Node* keysTitle = keys->findText("Keyboard shortcuts");
        ASSERT_NE(homeTitle, nullptr);
        ASSERT_NE(keysTitle, nullptr);
        // Compared exactly, without a tolerance: even a small difference would make the title jump
        // when the page changes.
        EXPECT_EQ(homeTitle->frame().origin, keysTitle->frame().origin) << "compact " << compact;
        EXPECT_EQ(homeTitle->frame().size.height, keysTitle->frame().size.height) << "compact " << compact;
    }
}

TEST_F(V4HomePageTest, TheHeadingTheLabelAndEachLinkOpenTheirPages) {
    st.clipOn.set(true);
    // Twelve empty items are enough, since only their number is shown, in the "Show · 12" looked
    // for below.
    st.clipboardItems.set(std::vector<ClipboardItem>(12));
    auto host = showPage();
    EXPECT_NE(host->findText("FEATURES"), nullptr);
    clickShown(*host, "settings-month-saved");
    EXPECT_EQ(v4.page(), V4Page::stats);

    struct Case {
        V4HomeFeature feature;
        V4Page page;
    };
    const Case links[] = {
        {V4HomeFeature::dictation, V4Page::dictation}, {V4HomeFeature::polish, V4Page::improve},
        {V4HomeFeature::commands, V4Page::commands},   {V4HomeFeature::selection, V4Page::commands},
        {V4HomeFeature::meetings, V4Page::meetings},   {V4HomeFeature::layout, V4Page::layout},
        {V4HomeFeature::clipboard, V4Page::privacy}};
    for (const Case& c : links) {
        // Goes back to the home page before each link. Voice commands and selection open the same
        // page, so without this the second of them would pass even if its click did nothing.
        v4.setPage(V4Page::home);
        v4.homeFeature.set(c.feature);
        clock.runUntilIdle();
        clickShown(*host, "settings-home-all-settings");
        EXPECT_EQ(v4.page(), c.page) << rawValue(c.feature);
    }
    v4.setPage(V4Page::home);
    clock.runUntilIdle();
    v4.homeFeature.set(V4HomeFeature::clipboard);
    clock.runUntilIdle();
    // The link's parent is the footer of the stage on show. Searching inside it keeps the hidden
    // measuring copies out, which may hold the same text.
    ui::Node* footer = shown(*host, "settings-home-all-settings")->parent();
    ui::Node* show = ui::findByText(*footer, "Show · 12");
    ASSERT_NE(show, nullptr) << ui::dumpTree(*footer);
    // The text was found by its words and not by an identifier, so the click is aimed by its
    // frame, 5 points in from the corner.
    desktop.inputEvents().click(host->screenPoint({show->frame().minX() + 5, show->frame().minY() + 5}),
                                platform::MouseButton::left, 1);
    clock.runUntilIdle();
    // The click has two effects: it picks the clipboard tab and opens the history page.
    EXPECT_EQ(v4.historyTab.get(), "clipboard");
    EXPECT_EQ(v4.page(), V4Page::history);
}

TEST_F(V4HomePageTest, TheFooterShowsEachFeaturesControl) {
    // One footer to check: the selected feature, whether the clipboard history is on, the
    // dictation key, where an empty one stands for right Command, and the text expected beside the
    // link.
    struct Case {
        V4HomeFeature feature;
        bool clipOn;
        std::optional<ShortcutBinding> dictation;
        std::string control; // a text the control shows; empty when there is none
    };
    // The clipboard and the layout appear twice because their control depends on more than the
    // feature: the clipboard shows its button only with the history on, and the layout its "⇧"
    // only while dictation does not use right Shift.
    const Case cases[] = {
        {V4HomeFeature::dictation, false, std::nullopt, "right Command"},
        {V4HomeFeature::commands, false, std::nullopt, "right Option"},
        {V4HomeFeature::selection, false, std::nullopt, ""},
        {V4HomeFeature::meetings, false, std::nullopt, ""},
        {V4HomeFeature::clipboard, false, std::nullopt, ""},
        {V4HomeFeature::clipboard, true, std::nullopt, "Show · 0"},
        {V4HomeFeature::layout, false, std::nullopt, "⇧"},
        {V4HomeFeature::layout, false, lone(KeyCode::rightShift), ""},
    };
    for (const Case& c : cases) {
        st.clipOn.set(c.clipOn);
        // Set in every case, so a key from the case before does not carry over.
        st.dictationKey.set(c.dictation.value_or(lone(KeyCode::rightCommand)));
        v4.homeFeature.set(c.feature);
        auto host = showPage();
        ui::Node* footer = shown(*host, "settings-home-all-settings")->parent();
        ASSERT_NE(footer, nullptr);
        // Counting the texts catches any extra control: where none is expected the link's own text
        // must be the only one.
        const std::size_t texts =
            ui::findAll(*footer, [](const ui::Node& n) { return n.blueprint().kind() == "text"; }).size();
        if (c.control.empty()) {
            EXPECT_EQ(texts, 1u) << rawValue(c.feature) << ": the link alone\n" << ui::dumpTree(*footer);
        } else {
            EXPECT_NE(ui::findByText(*footer, c.control), nullptr) << rawValue(c.feature) << "\n"
                                                                   << ui::dumpTree(*footer);
        }
    }
}

TEST_F(V4HomePageTest, ProbeMarksAreThereOnlyOnAStand) {
    // The probe's frames are static and outlast a test, so they are emptied first; otherwise marks
    // left by an earlier test would fail the check on the plain page.
    V4HomeProbe::setFrames({});
    auto plain = showPage();
    EXPECT_TRUE(V4HomeProbe::frames().empty());
    // The first window is closed before the stand is set up, so that the marks found later come
    // from the second one.
    plain.reset();
    clock.runUntilIdle();

    platform::Environment::current().set("MARLET_STAND_MIC", "");
    // With the history on the clipboard stage has its Show button, which the "stage-show" mark
    // needs.
    st.clipOn.set(true);
    v4.homeFeature.set(V4HomeFeature::clipboard);
    auto host = showPage();
    clock.runUntilIdle();
    std::vector<std::string> expected{"heading", "list", "stage", "stage-all", "stage-show"};
    // Each visible row adds two marks named after its feature, dictation for example "row-dict"
    // and "own-dict".
    for (V4HomeFeature f : page().visibleFeatures()) {
        expected.push_back("row-" + std::string(rawValue(f)));
        expected.push_back("own-" + std::string(rawValue(f)));
    }
    for (const std::string& id : expected) {
        EXPECT_TRUE(V4HomeProbe::frames().contains(id)) << id;
    }
    v4.homeFeature.set(V4HomeFeature::dictation);
    clock.runUntilIdle();
    // The key mark is looked for only now, because dictation is a feature whose stage has a key
    // line.
    EXPECT_TRUE(V4HomeProbe::frames().contains("stage-key"));
}

} // namespace
