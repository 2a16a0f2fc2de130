// The seven home scenes as they are drawn: their scripts step by step, read from the drawn tree, and
// the rule that a scene only fades, rises, presses and lights its pieces but never moves or resizes
// them.
#include "settings/scenes/V4HomeScenes.hpp"

#include "settings/scenes/V4SceneScripts.hpp"
#include "settings/scenes/tests/SceneDump.hpp"
#include "settings/tests/SettingsTextTest.hpp"

#include <gtest/gtest.h>
#include <map>

using namespace marlet;
using marlet::testing::SceneDump;

namespace {

// The tests below look for this colour as `#3366CC` in the dump, with two more digits when it is
// translucent, so a change here has to be made in those strings too.
constexpr ui::Color sceneTint = ui::Color::hex(0x3366CC);
constexpr V4HomeFeature allFeatures[] = {
    V4HomeFeature::dictation, V4HomeFeature::polish, V4HomeFeature::commands, V4HomeFeature::selection,
    V4HomeFeature::meetings,  V4HomeFeature::layout, V4HomeFeature::clipboard};

// Draws a scene at a chosen moment and reads the result back from the text of its tree dump. The
// helpers depend on how the dump spells a rim's width, a scale, an opacity and a foreground, so a
// change to that format shows up here first.
class V4HomeScenesTest : public marlet::testing::SettingsTextTest {
protected:
    // `toggleMode` is the one key setting the tests vary; the other keys stay the same, so two
    // kits differ just in how the dictation key is worked.
    V4SceneKit kit(bool toggleMode = false) const {
        return {light,
                sceneTint,
                {*ShortcutBinding::modifierOnly(54), ShortcutBinding::modifierOnly(61), std::nullopt,
                 toggleMode, false}};
    }
    // Steps count from zero, while some failure messages count from one: `step` 2 is their "step
    // 3". `local` is the seconds into that step. Each call lays out a new tree, so moments can be
    // read in any order.
    static SceneDump drawn(const V4HomeScene& scene, int step, double local) {
        return SceneDump(scene.draw({scene.count, step, local}));
    }
    // How far the scene's key (its only key with a 1.5-point rim) is down, read from its scale.
    static double press(const SceneDump& drawn) {
        // The rim's parent carries the scale, which shrinks by 0.04 for a full press: a scale of
        // 0.98 reads as (1 - 0.98) / 0.04 = 0.5. A node without a scale counts as 1 and so as not
        // pressed. The loop returns at its first match.
        for (ui::Node* n : ui::findAll(drawn.root(), [](const ui::Node& n) {
                 return ui::dumpLine(n).find("width=1.5") != std::string::npos;
             })) {
            return (1 - SceneDump::number(ui::dumpLine(*n->parent()), "scale", 1)) / 0.04;
        }
        // The failure is recorded without ending the test, and -1 lies far outside the tolerance
        // of the callers' comparisons.
        ADD_FAILURE() << "no key in\n" << drawn.dump();
        return -1;
    }
    // The opacity of the nearest piece around a text that has one.
    static double opacityAround(const SceneDump& drawn, std::string_view text) {
        // The walk starts at the text node itself and goes up to the root. The first opacity found
        // is returned as it is, not multiplied by those further out; the -1 default tells a node
        // without an opacity from one at 0.
        for (const ui::Node* n = drawn.text(text); n; n = n->parent()) {
            const double opacity = SceneDump::number(ui::dumpLine(*n), "opacity", -1);
            if (opacity >= 0) {
                return opacity;
            }
        }
        ADD_FAILURE() << "no opacity around " << text << " in\n" << drawn.dump();
        return -1;
    }
    static std::string foreground(const std::string& line) {
        // The value runs from just after ` fg=` to the next space, or to the end of the line when
        // there is none, since substr cuts an overlong count. An opaque colour comes back as seven
        // characters, a translucent one as nine.
        const std::size_t at = line.find(" fg=");
        return at == std::string::npos ? "" : line.substr(at + 4, line.find(' ', at + 4) - at - 4);
    }
    // The first line where two skeletons part, with its number.
    static std::string parting(const std::string& a, const std::string& b) {
        // Everything before `i` is equal in both strings, so one `start` fits both lines. Lines
        // are numbered from zero. If the shared length holds no difference, one string is the
        // beginning of the other.
        std::size_t line = 0;
        for (std::size_t i = 0, start = 0; i < std::min(a.size(), b.size()); ++i) {
            if (a[i] != b[i]) {
                return std::to_string(line) + ": " + a.substr(start, a.find('\n', i) - start) + " | " +
                       b.substr(start, b.find('\n', i) - start);
            }
            if (a[i] == '\n') {
                ++line;
                start = i + 1;
            }
        }
        return "one ends early";
    }
    // A word typed in later is already a run with alpha 0, so the size of the list says how many
    // words there are and this count how many have begun to show.
    static int started(const std::vector<SceneDump::Run>& runs) {
        return static_cast<int>(
            std::ranges::count_if(runs, [](const SceneDump::Run& r) { return r.alpha > 0; }));
    }
};

TEST_F(V4HomeScenesTest, EachFeatureHasItsScriptOfSteps) {
    const std::map<V4HomeFeature, int> steps{{V4HomeFeature::dictation, 5}, {V4HomeFeature::polish, 4},
                                             {V4HomeFeature::commands, 5},  {V4HomeFeature::selection, 5},
                                             {V4HomeFeature::meetings, 6},  {V4HomeFeature::layout, 4},
                                             {V4HomeFeature::clipboard, 5}};
    const std::map<V4HomeFeature, std::string> titles{
        {V4HomeFeature::dictation, "Messages · Ilka"},      {V4HomeFeature::polish, "Mail · New message"},
        {V4HomeFeature::commands, "Mail · Teodor Lune"},    {V4HomeFeature::selection, "Notes"},
        {V4HomeFeature::meetings, "Meeting · Launch sync"}, {V4HomeFeature::layout, "Messages · Lev"},
        {V4HomeFeature::clipboard, "Clipboard history"}};
    // `at` throws for a feature without an entry, so a feature added to `allFeatures` needs a row
    // in both maps.
    for (const V4HomeFeature feature : allFeatures) {
        const V4HomeScene scene = V4HomeScenes::make(feature, kit());
        EXPECT_EQ(scene.count, steps.at(feature)) << rawValue(feature);
        EXPECT_NE(drawn(scene, 0, 1.5).text(titles.at(feature)), nullptr) << rawValue(feature);
    }
}

TEST_F(V4HomeScenesTest, TheDictationKeyIsHeldThroughListeningOrTappedTwiceInToggleMode) {
    struct Case {
        bool toggle;
        int step;
        double local;
        double down;
    };
    // In hold mode the key is halfway down 0.05 s into step 1, stays down through step 2 and is
    // halfway up 0.05 s into step 3. In toggle mode steps 1 and 3 each have a tap of their own,
    // down at 0.1925 s, and the key is up in between.
    const Case cases[] = {
        {false, 0, 1.5, 0},    {false, 1, 0.05, 0.5}, {false, 2, 0.7, 1},
        {false, 3, 0.05, 0.5}, {false, 4, 0.7, 0},    {true, 1, 0.1925, 1},
        {true, 2, 0.1925, 0},  {true, 3, 0.1925, 1},  {true, 3, 0.6, 0},
    };
    for (const Case& c : cases) {
        const V4HomeScene scene = V4HomeScenes::make(V4HomeFeature::dictation, kit(c.toggle));
        EXPECT_NEAR(press(drawn(scene, c.step, c.local)), c.down, 0.03)
            << (c.toggle ? "toggle" : "hold") << " step " << c.step << " local " << c.local;
    }
}

TEST_F(V4HomeScenesTest, TheDictatedMessageIsTypedInAsThePlaceholderGoes) {
    const V4HomeScene scene = V4HomeScenes::make(V4HomeFeature::dictation, kit());
    const std::string message = "Hi Ilka, the build is green.";
    const SceneDump begun = drawn(scene, 3, 0);
    EXPECT_EQ(opacityAround(begun, "What you say shows up here."), 1);
    EXPECT_EQ(started(begun.runs(message)), 0) << "the first word starts at this instant";
    const SceneDump going = drawn(scene, 3, 0.25);
    EXPECT_EQ(opacityAround(going, "What you say shows up here."), 0);
    const auto runs = going.runs(message);
    // All 35 words are runs long before they show, which keeps the line breaks fixed. Word 34, the
    // last, is full at 1.004 s; less its fade of 0.12 s it begins at 0.884 s, which fits a delay
    // of 0.026 s per word. The default delay of 0.055 s would take 1.99 s.
    ASSERT_EQ(runs.size(), 35u);
    EXPECT_LT(drawn(scene, 3, 1.0).runs(message).back().alpha, 1);
    for (const SceneDump::Run& run : drawn(scene, 3, 1.004).runs(message)) {
        EXPECT_EQ(run.alpha, 1) << "every word is in 1.004 s after the step began: " << run.text;
    }
    // While the person is still speaking, no word of the message may show.
    EXPECT_EQ(started(drawn(scene, 2, 1.4).runs(message)), 0);
}

TEST_F(V4HomeScenesTest, TheDraftGivesWayToTheCorrectedTextInTheSamePlace) {
    const V4HomeScene scene = V4HomeScenes::make(V4HomeFeature::polish, kit());
    const SceneDump shown = drawn(scene, 1, 0.7);
    // The search is by the start of the text and respects case, so `hi ivo,` finds the draft and
    // `Hi Ivo` the corrected text although both are in the tree together.
    const auto draft = shown.runs("hi ivo,");
    ASSERT_FALSE(draft.empty()) << shown.dump();
    std::vector<std::string> wrong;
    for (const auto& run : draft) {
        EXPECT_EQ(run.alpha, 1) << run.text;
        if (run.underline == "dotted") {
            wrong.push_back(run.text);
        }
    }
    EXPECT_EQ(wrong, (std::vector<std::string>{"sory", "travling", "questons", "paymnet"}));
    for (const auto& run : shown.runs("Hi Ivo")) {
        EXPECT_EQ(run.alpha, 0) << run.text;
    }
    // 0.125 s is the middle of the change: draft and correction are both at half opacity. Their
    // equal origins show that the two layers start at the same corner.
    const SceneDump crossing = drawn(scene, 2, 0.125);
    EXPECT_NEAR(crossing.runs("hi ivo,").front().alpha, 0.5, 0.01);
    const auto fixed = crossing.runs("Hi Ivo");
    EXPECT_NEAR(fixed.front().alpha, 0.5, 0.01);
    EXPECT_EQ(crossing.text("hi ivo,")->frame().origin, crossing.text("Hi Ivo")->frame().origin);
    std::vector<std::string> fixes;
    // By now more than 1.1 s have passed since the fix, so its highlight has settled at 0.75 -
    // 0.51 = 0.24. Runs without a background are the words that were right from the start; added
    // commas and capitals count as fixes.
    for (const auto& run : drawn(scene, 3, 1.5).runs("Hi Ivo")) {
        if (run.background) {
            EXPECT_NEAR(*run.background, 0.24, 0.01) << "settled " << run.text;
            fixes.push_back(run.text);
        }
    }
    EXPECT_EQ(fixes, (std::vector<std::string>{"Hi Ivo", "sorry", ",", "I", "traveling", "The", ",", "I",
                                               "questions", "payment", "."}));
    EXPECT_NEAR(press(drawn(scene, 1, 0.1925)), 1, 0.03);
    EXPECT_NEAR(press(drawn(scene, 2, 0.1925)), 0, 0.03);
}

TEST_F(V4HomeScenesTest, AVoiceCommandHoldsTheKeyForOneStepThenDotsAndTheReplyFollow) {
    const V4HomeScene scene = V4HomeScenes::make(V4HomeFeature::commands, kit());
    const std::string reply = "Hi Teodor, thanks";
    const SceneDump waiting = drawn(scene, 2, 0.7);
    // The waveform is hidden from accessibility too, so the 4-point spacing is needed to tell the
    // typing dots from it. Their opacity sits on the parent.
    const auto dots = ui::findAll(waiting.root(), [](const ui::Node& n) {
        return ui::dumpLine(n).find("ax-hidden") != std::string::npos &&
               ui::dumpLine(n).find("spacing=4") != std::string::npos;
    });
    ASSERT_EQ(dots.size(), 1u) << waiting.dump();
    EXPECT_EQ(SceneDump::number(ui::dumpLine(*dots.front()->parent()), "opacity", -1), 1) << waiting.dump();
    EXPECT_NE(waiting.dump().find("rectangle (11, "), std::string::npos);
    EXPECT_EQ(started(waiting.runs(reply)), 0);
    const SceneDump typing = drawn(scene, 3, 0.25);
    // The faded dots stay in the tree at opacity 0, which is why the same search still finds them
    // while the reply is typed.
    EXPECT_EQ(SceneDump::number(ui::dumpLine(*ui::findAll(typing.root(),
                                                          [](const ui::Node& n) {
                                                              return ui::dumpLine(n).find("spacing=4") !=
                                                                         std::string::npos &&
                                                                     ui::dumpLine(n).find("ax-hidden") !=
                                                                         std::string::npos;
                                                          })
                                                  .front()
                                                  ->parent()),
                                "opacity", -1),
              0);
    // With 0.026 s per word, word 9 begins at 0.234 s and word 10 at 0.26 s, so ten words have
    // begun at 0.25 s. The last of the 36 begins at 0.91 s and is full at 1.03 s.
    EXPECT_EQ(started(typing.runs(reply)), 10);
    ASSERT_EQ(typing.runs(reply).size(), 36u);
    EXPECT_LT(drawn(scene, 3, 1.0).runs(reply).back().alpha, 1);
    EXPECT_EQ(drawn(scene, 3, 1.03).runs(reply).back().alpha, 1);

    // The key is held for the whole of step 1 and let go at the start of step 2: half up after
    // 0.05 s, fully up by 0.2 s.
    const struct {
        int step;
        double local;
        double down;
    } keys[] = {{0, 1.5, 0}, {1, 0.05, 0.5}, {1, 1.4, 1}, {2, 0.05, 0.5}, {2, 0.2, 0}, {4, 0.5, 0}};
    for (const auto& k : keys) {
        EXPECT_NEAR(press(drawn(scene, k.step, k.local)), k.down, 0.03) << k.step << " " << k.local;
    }
    EXPECT_NE(drawn(scene, 4, 1.5).text("Reply: annual is fine"), nullptr);
}

TEST_F(V4HomeScenesTest, TheSelectedNoteIsShortenedFromTheQuickActionsRow) {
    const V4HomeScene scene = V4HomeScenes::make(V4HomeFeature::selection, kit());
    EXPECT_EQ(drawn(scene, 2, 1.5).runs("I just wanted").front().alpha, 1)
        << "the long note stays through step 3";
    const SceneDump before = drawn(scene, 1, 1.5);
    EXPECT_EQ(opacityAround(before, "Shorten"), 0) << "laid out but invisible";
    const SceneDump after = drawn(scene, 3, 1.5);
    // Vertical positions grow downwards, so the hidden row has the larger y by the 3 points it
    // still has to rise. The note above it must keep its frame meanwhile.
    EXPECT_EQ(before.text("Shorten")->frame().origin.y, after.text("Shorten")->frame().origin.y + 3)
        << "3 points low";
    EXPECT_EQ(before.text("I just wanted")->frame(), after.text("I just wanted")->frame());
    // A chip's label turns white once it is lit past half. Shorten must do so from step 3 on,
    // while its two neighbours stay unlit throughout.
    for (const int step : {2, 3, 4}) {
        const SceneDump each = drawn(scene, step, 1.5);
        EXPECT_EQ(each.line("Improve").find("fg=#FFFFFF"), std::string::npos);
        EXPECT_EQ(each.line("Translate").find("fg=#FFFFFF"), std::string::npos);
        EXPECT_EQ(each.line("Shorten").find("fg=#FFFFFF") != std::string::npos, step >= 3) << step;
    }
    // After 0.1 s the long note is at 0.6 and the short one at 0.4, which fits an even change over
    // 0.25 s. The selection's alpha is the product of its strength, the 0.4 of a full selection
    // and the text's opacity: 0.5 * 0.4 * 0.6 = 0.12.
    const SceneDump crossing = drawn(scene, 4, 0.1);
    const auto wordy = crossing.runs("I just wanted");
    ASSERT_EQ(wordy.size(), 1u);
    EXPECT_NEAR(wordy.front().alpha, 0.6, 0.01);
    EXPECT_NEAR(*wordy.front().background, 0.5 * 0.4 * 0.6, 0.01) << "the selection at half strength";
    EXPECT_NEAR(crossing.runs("Have you had").front().alpha, 0.4, 0.01);
}

// Where one piece gives way to another in the same place, a still taken at any moment of the change
// shows one of them: the placeholder is gone before the first word shows, and the timer's later
// reading replaces the earlier one.
TEST_F(V4HomeScenesTest, NoTwoTextsShowOverEachOtherWhileOneGivesWayToTheOther) {
    const V4HomeScene dictation = V4HomeScenes::make(V4HomeFeature::dictation, kit());
    const V4HomeScene meeting = V4HomeScenes::make(V4HomeFeature::meetings, kit());
    // Seven characters are an opaque `#RRGGBB`; with nine, the last two are the alpha, and `00` is
    // invisible. An empty colour makes substr throw, so a timer that is not found cannot pass as
    // hidden.
    auto visible = [](const std::string& colour) { return colour.size() == 7 || colour.substr(7) != "00"; };
    // Steps of 0.01 s sample the change closely enough to catch a short overlap. Both pieces may
    // be hidden at once; what must not happen is that both show.
    for (double local = 0; local <= 0.3; local += 0.01) {
        const SceneDump typed = drawn(dictation, 3, local);
        EXPECT_FALSE(opacityAround(typed, "What you say shows up here.") > 0 &&
                     started(typed.runs("Hi Ilka, the build is green.")) > 0)
            << "placeholder under words at " << local;
        const SceneDump timer = drawn(meeting, 3, local);
        EXPECT_FALSE(visible(foreground(timer.line("● 00:04"))) && visible(foreground(timer.line("● 00:18"))))
            << "two readings at " << local;
    }
}

TEST_F(V4HomeScenesTest, TheMeetingIsRecordedTranscribedAndTurnedIntoActionItems) {
    const V4HomeScene scene = V4HomeScenes::make(V4HomeFeature::meetings, kit());
    EXPECT_NE(drawn(scene, 1, 1.5).line("Start recording").find("fg=#FFFFFF"), std::string::npos);
    EXPECT_EQ(drawn(scene, 2, 1.5).line("Start recording").find("fg=#FFFFFF"), std::string::npos);
    EXPECT_EQ(foreground(drawn(scene, 2, 1.5).line("● 00:04")), "#E2625E");
    EXPECT_EQ(foreground(drawn(scene, 3, 1.5).line("● 00:18")), "#E2625E");
    // Once recording is over, both readings keep their place in the layout with an alpha of `00`,
    // so the title bar does not change its width.
    for (const int step : {4, 5}) {
        const SceneDump late = drawn(scene, step, 0.25);
        for (const char* timer : {"● 00:04", "● 00:18"}) {
            EXPECT_EQ(foreground(late.line(timer)), "#E2625E00") << step;
        }
    }
    // The person's own name is in the palette's accent and the other speakers' names are in the
    // scene's tint, so the two colours must be told apart here.
    const SceneDump lines = drawn(scene, 3, 1.5);
    EXPECT_NE(lines.line("You").find("fg=" + hex(light.accentColor())), std::string::npos)
        << lines.line("You");
    EXPECT_NE(lines.line("Mira").find("fg=#3366CC"), std::string::npos);
    EXPECT_NE(lines.line("Oren").find("fg=#3366CC"), std::string::npos);
    EXPECT_EQ(opacityAround(drawn(scene, 2, 1.5), "Then QA needs"), 0);
    EXPECT_EQ(opacityAround(lines, "Then QA needs"), 1);
    EXPECT_EQ(opacityAround(lines, "Send the build"), 0);
    EXPECT_EQ(opacityAround(drawn(scene, 5, 1.5), "Send the build"), 1);

    // At 260 points instead of 396 the action item and its owner compete for room: the item must
    // stay on one line and leave at least 6 points before the owner.
    const SceneDump narrow(scene.draw({6, 5, 1.5}), 260);
    const ui::Node* item = narrow.text("Send the build");
    const ui::Node* owner = nullptr;
    // `You` is also a speaker in the transcript, so the loop goes through every exact match and
    // keeps the last one in tree order, the owner beside the action item.
    for (ui::Node* n : ui::findAll(narrow.root(), [](const ui::Node& n) {
             return n.blueprint().kind() == "text" && n.blueprint().textContent(n) == "You";
         })) {
        owner = n;
    }
    ASSERT_TRUE(item && owner);
    EXPECT_EQ(narrow.line("Send the build").find("lines="), std::string::npos) << "one line";
    EXPECT_GE(owner->frame().minX() - item->frame().maxX(), 6) << narrow.dump();
}

TEST_F(V4HomeScenesTest, ThreeCopiesArriveNewestOnTopAndTheOldestIsPicked) {
    const V4HomeScene scene = V4HomeScenes::make(V4HomeFeature::clipboard, kit());
    const SceneDump first = drawn(scene, 1, 1.5);
    EXPECT_EQ(opacityAround(first, "GB29 NWBK"), 1);
    EXPECT_EQ(opacityAround(first, "Room 4B"), 0);
    EXPECT_EQ(opacityAround(first, "marlet.app/download"), 0);
    EXPECT_EQ(opacityAround(drawn(scene, 3, 1.5), "marlet.app/download"), 1);
    // The order is checked while two of the rows are still invisible: each row has its final place
    // from the beginning, and a copy just makes its row appear.
    EXPECT_LT(first.text("marlet.app/download")->frame().minY(), first.text("Room 4B")->frame().minY());
    EXPECT_LT(first.text("Room 4B")->frame().minY(), first.text("GB29 NWBK")->frame().minY());
    EXPECT_EQ(drawn(scene, 0, 1.5).root().frame(), first.root().frame())
        << "three rows' height before any copy";

    // The last two digits are the alpha: 0x1A is 26 / 255, about 0.1, and 0x53 is 83 / 255, about
    // 0.325. Both are read 0.1 s into the step, while the row is still lighting up, so they depend
    // on the timing.
    const std::string picked = drawn(scene, 4, 0.1).dump();
    EXPECT_NE(picked.find("fill=#3366CC1A"), std::string::npos) << "a tint fill of 0.1\n" << picked;
    EXPECT_NE(picked.find("border=#3366CC53 width=1"), std::string::npos) << "a tint border of 0.325\n"
                                                                          << picked;
    // Each of the three copies has its own key press at the start of its step; the opening step
    // and the pick have none.
    for (const int step : {1, 2, 3}) {
        EXPECT_NEAR(press(drawn(scene, step, 0.1925)), 1, 0.03) << step;
    }
    EXPECT_NEAR(press(drawn(scene, 0, 0.1925)), 0, 0.03);
    EXPECT_NEAR(press(drawn(scene, 4, 0.1925)), 0, 0.03);
}

TEST_F(V4HomeScenesTest, AWordInTheWrongLayoutIsReplacedAndTheSentenceGoesOn) {
    const V4HomeScene scene = V4HomeScenes::make(V4HomeFeature::layout, kit());
    const SceneDump typed = drawn(scene, 1, 1.5);
    // `Руддщ` is what the keys of `Hello` give on the Russian layout. A single run means the whole
    // word is marked as wrong.
    ASSERT_EQ(typed.runs("Руддщ").size(), 1u) << typed.dump();
    EXPECT_EQ(typed.runs("Руддщ").front().underline, "dotted");
    EXPECT_NE(typed.line("RU").find("fg=" + hex(light.ink())), std::string::npos)
        << "the typed-in layout is lit";
    const SceneDump fixed = drawn(scene, 2, 1.5);
    EXPECT_NE(fixed.line("EN").find("fg=" + hex(light.ink())), std::string::npos);
    EXPECT_NE(fixed.line("RU").find("fg=" + hex(light.ter())), std::string::npos);
    // The runs are the fixed word and four typed pieces. Typing splits at spaces, so the comma
    // with its space is a piece of its own. With the default delay the fourth piece begins at
    // 0.165 s, before the 0.2 s read here.
    const auto runs = drawn(scene, 3, 0.2).runs("Hello");
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[1].text, ", ");
    EXPECT_EQ(started(runs), 5) << "all four words of the continuation have begun";

    // Without an example there is no wrong word and no layout chip, yet the window has to keep its
    // size from step to step, here with a least body height of 40.
    V4SceneKit onboarding = kit();
    onboarding.layoutSceneBodyHeight = 40;
    const V4HomeScene bare = V4SceneScripts::layout(onboarding, std::nullopt, "Hello");
    const SceneDump none = drawn(bare, 1, 1.5);
    EXPECT_EQ(none.text("RU"), nullptr) << "no chips without an example";
    EXPECT_EQ(none.root().frame().size, drawn(bare, 3, 1.5).root().frame().size);
    EXPECT_EQ(drawn(bare, 3, 1.5).runs("Hello").front().alpha, 1);
    // The scene stack puts the action row after the window, so it is the root's last child. It is
    // 42 points high even with nothing to show.
    const ui::Node* row = none.root().children().back().get();
    EXPECT_EQ(row->frame().size.height, 42);
    // Measured from the top of the body, the row begins after 40 points of body, 11 of bottom
    // padding and the 10-point gap of the stack. The text starts 1.34 points lower than the body,
    // which leaves 59.66.
    const ui::Node* hello = none.text("Hello");
    // The text sits 1.3 points into its line box at the top of the body.
    EXPECT_NEAR(row->frame().minY() - hello->frame().minY(), 40 + 11 + 10 - 1.34, 0.01)
        << "the body keeps its 40 points";
}

TEST_F(V4HomeScenesTest, AScenesPiecesNeverMoveOrResizeWhileItPlays) {
    for (const ui::ColorScheme scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        const V4SceneKit drawing{V4Palette::current(scheme), sceneTint, kit().keys};
        for (const V4HomeFeature feature : allFeatures) {
            const V4HomeScene scene = V4HomeScenes::make(feature, drawing);
            // One settled moment is the measure for all others. The skeleton leaves out origins
            // and colours, so a piece may rise or fade, but a changed size, text or tree counts as
            // a difference.
            const std::string settled = drawn(scene, 0, 1.5).skeleton();
            for (int step = 0; step < scene.count; ++step) {
                for (int tenth = 0; tenth < 10; ++tenth) {
                    // Ten moments per step, from 0.01 s to 1.36 s, take in both the quick changes
                    // at the start and the rest that follows.
                    const double local = tenth * 0.15 + 0.01;
                    const std::string now = drawn(scene, step, local).skeleton();
                    // The skeletons are compared as a plain condition, so a failure prints just
                    // the first line that differs and not two whole trees. The assertion ends the
                    // test there.
                    ASSERT_TRUE(now == settled)
                        << rawValue(feature) << " step " << step << " local " << local << "\n"
                        << parting(settled, now);
                }
            }
        }
    }
}

} // namespace
