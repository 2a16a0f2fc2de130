// The polish key through the launched app's real input tap, with a compose stage's corrector standing
// in for the correction server and the stand-in editor in front: the tap, the route, the proved paste
// of the accessibility route and the clipboard route's paste where the field's selected range
// cannot be read.
#include "polish/PolishGestures.hpp"

#include "platform/foundation/Environment.hpp"
#include "polish/PolishAX.hpp"
#include "polish/PolishJournal.hpp"
#include "polish/PolishSetting.hpp"
#include "polish/tests/PolishStageTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PolishGesturesTest : public marlet::testing::PolishStageTest {
protected:
    void SetUp() override {
        PolishStageTest::SetUp();
        launchForPolish();
    }
};

TEST_F(PolishGesturesTest, ATapSendsTheSelectionAndPastesTheGuardedAnswerOverIt) {
    PolishJournal::clear();
    (void)platform::Defaults::standard().set(PolishSetting::cardEditsKey, true);
    tapPolishKey();
    clock.advance(0.29);
    EXPECT_THAT(sentTexts(), IsEmpty()) << "the polish starts 0.3 s after the tap";
    clock.advance(0.01);
    clock.advance(stage->correctorDelay);
    EXPECT_THAT(sentTexts(), ElementsAre(std::string(written)));
    EXPECT_EQ(field->value(), "привет, как дела ещё раз шёл");
    EXPECT_THAT(polishLines(), Contains("polish/ax: FRED changed words (1) — restored the author's"));
    EXPECT_THAT(polishLines(), Contains("polish/ax: verified selection pasted range=0+27"));
    EXPECT_THAT(polishLines(), Contains("polish/ax: manual replacement pasted without a preceding AX write"));
    EXPECT_THAT(polishLines(), Contains("polish/card: staying silent — visible in the text or a typo fix (ё: 1)"))
        << "шол is no known word form: its fix is a typo fix";
    ASSERT_EQ(PolishJournal::entries().size(), 1u);
    const PolishJournal::Entry& entry = PolishJournal::entries().front();
    EXPECT_EQ(entry.rule, PolishJournal::Rule::ax);
    EXPECT_EQ(entry.before, written);
    EXPECT_EQ(entry.after, "привет, как дела ещё раз шёл");
    EXPECT_EQ(entry.location, 0);
    EXPECT_EQ(entry.pid, editor->pid());
    EXPECT_TRUE(switcher.isCorrecting) << "until 0.3 s after the paste";
    clock.advance(0.3);
    EXPECT_FALSE(switcher.isCorrecting);
    EXPECT_EQ(pasteboardBytes(), pasteboardBefore) << "the other application's copy comes back byte for byte";
    clock.advance(3.0);
    EXPECT_THAT(polishLines(), Contains("polish/gate: after ⌘V the correction confirmed by read 1 [TextEdit]"));

    tap(platform::KeyCode::z, platform::EventFlags::command);
    EXPECT_EQ(field->value(), written) << "the editor's undo gives the person's text back";
}

TEST_F(PolishGesturesTest, ATapThatIsNoTapStartsNothing) {
    struct Case {
        std::string name;
        std::function<void()> gesture;
    };
    for (const Case& c : std::vector<Case>{
             {"held 0.4 s", [this] { press(), clock.advance(0.4), release(); }},
             {"a key between", [this] { press(), tap(platform::KeyCode::a), release(); }},
             {"while a dictation records",
              [this] {
                  auto recording = std::exchange(switcher.polishHooks.dictationCaptureActive, [] { return true; });
                  tapPolishKey();
                  switcher.polishHooks.dictationCaptureActive = recording;
              }},
             // The second press comes 0.3 s after the first, so it is no double Shift.
             {"a second tap before the first one ran",
              [this] { press(), clock.advance(0.1), release(), clock.advance(0.2), tapPolishKey(); }},
         }) {
        select(written);
        markLog();
        c.gesture();
        clock.advance(1.0);
        EXPECT_THAT(sentTexts(), IsEmpty()) << c.name;
        EXPECT_EQ(std::ranges::count(polishLines(), "polish: AX transport unusable — going through the clipboard"), 0)
            << c.name;
    }
    EXPECT_THAT(polishLines(), ElementsAre("polish: second tap (double) → cancel"));

    // The script selects without a click, so the key typed above would still be a line of the
    // person's for the typed-line route; a click forgets it.
    switcher.typing().resetTypedLine();
    select(written);
    press();
    clock.advance(0.39);
    release();
    clock.advance(0.3 + stage->correctorDelay);
    EXPECT_THAT(sentTexts(), ElementsAre(std::string(written))) << "held a little less than 0.4 s";
}

TEST_F(PolishGesturesTest, ARightShiftThatTurnsOutAnotherGestureCancelsThePendingPolish) {
    constexpr std::uint16_t leftShift = 56;
    tapPolishKey();
    press(leftShift);
    tapPolishKey();
    release(leftShift);
    clock.advance(1.0);
    EXPECT_THAT(sentTexts(), IsEmpty());
    EXPECT_THAT(polishLines(), Contains("polish: cancelled — right ⇧ with left ⇧ held — not a gesture"));

    select(written);
    markLog();
    tapPolishKey();
    clock.advance(0.2);
    tapPolishKey();
    clock.advance(1.0);
    EXPECT_THAT(polishLines(), Contains("polish: cancelled — double ⇧ is the manual converter"));
    EXPECT_THAT(sentTexts(), IsEmpty());
}

TEST_F(PolishGesturesTest, WithPolishOffATapShowsTheOffNoteAndSendsNothing) {
    PolishSetting::setEnabled(false);
    markLog();
    tapPolishKey();
    clock.advance(1.0);
    EXPECT_THAT(sentTexts(), IsEmpty());
    EXPECT_THAT(polishLines(),
                ElementsAre("polish: single tap right ⇧ → current paragraph",
                            "polish: gesture arrived, but polish is off in Settings — doing nothing",
                            "polish/card: reason shown"));
    EXPECT_EQ(field->value(), written);
}

TEST_F(PolishGesturesTest, AnAnswerThatCannotBeUsedPastesNothingAndGivesThePasteboardBack) {
    struct Case {
        std::string name;
        std::optional<std::string> answer;
        double delay;
        std::function<void()> meanwhile;
        std::string line;
        bool clipboardRoute = false;
    };
    for (const Case& c : std::vector<Case>{
             {"no answer", std::nullopt, 0.1, [] {}, "polish/ax: corrector unavailable ("},
             {"an empty answer", "", 0.1, [] {}, "polish/ax: corrector unavailable ("},
             {"the text sent back", std::string(written), 0.1, [] {}, "polish/ax: nothing to fix, boundary moved"},
             {"a key typed meanwhile", "Привет, как дела ещё раз шёл.", 0.5, [this] { type("x"); },
              "polish/ax: typed while computing — not applying the correction"},
             {"the paragraph changed meanwhile", "Привет, как дела ещё раз шёл.", 0.5,
              [this] { editor->modify([&] { field->setValue("привет, как дела еще раз шол"); field->selectAll(); }); },
              "polish/ax: text changed while computing — not applying the correction"},
             {"no answer, clipboard route", std::nullopt, 0.1, [] {}, "polish: corrector unavailable (", true},
             {"the text sent back, clipboard route", std::string(written), 0.1, [] {},
              "polish: new text already clean, boundary moved", true},
             {"a key typed meanwhile, clipboard route", "Привет, как дела ещё раз шёл.", 0.5, [this] { type("x"); },
              "polish: typed while computing — paste cancelled (it would have overwritten the typed text)", true},
             {"an answer after 12 s, clipboard route", "Привет, как дела ещё раз шёл.", 12.5, [] {}, "", true},
         }) {
        // The script selects without a click: the typed-line route would take a key typed by an
        // earlier case.
        switcher.typing().resetTypedLine();
        select(written);
        // A selected range that cannot be read leaves the accessibility route unusable.
        editor->modify([&] {
            field->set("AXIsEditable", platform::AXValue(true));
            if (c.clipboardRoute) {
                field->fail("AXSelectedTextRange", platform::AXError::cannotComplete);
            } else {
                field->clearFailure("AXSelectedTextRange");
            }
        });
        markLog();
        answer = c.answer;
        stage->correctorDelay = c.delay;
        tapPolishKey();
        clock.advance(0.3);
        c.meanwhile();
        const std::string before = field->value();
        clock.advance(c.delay + 0.5);
        EXPECT_EQ(field->value(), before) << c.name;
        EXPECT_EQ(pasteboardBytes(), pasteboardBefore) << c.name;
        EXPECT_FALSE(switcher.isCorrecting) << c.name;
        EXPECT_EQ(std::ranges::count_if(polishLines(),
                                        [](const std::string& line) { return line.starts_with("polish: FRED"); }),
                  0)
            << c.name << ": no word of the person's was changed";
        if (!c.line.empty()) {
            EXPECT_TRUE(std::ranges::any_of(polishLines(), [&](const std::string& line) {
                return line.starts_with(c.line);
            })) << c.name << ": " << ::testing::PrintToString(polishLines());
        }
        clock.advance(12.0); // the watchdog of this one fires before the next case
    }
}

TEST_F(PolishGesturesTest, TheLogLineShowsTheFirstFortyCharactersOfEachSide) {
    platform::Environment::current().set(std::string(PolishAX::keysFirstVariable), "0");
    const std::string longer = std::string(written) + " и снова еще раз шол домой";
    select(longer);
    answer = "привет, как дела ещё раз шёл и снова ещё раз шёл домой";
    tapPolishKey();
    clock.advance(0.3 + stage->correctorDelay);
    EXPECT_EQ(field->value(), "привет, как дела ещё раз шёл и снова ещё раз шёл домой");
    EXPECT_THAT(polishLines(),
                Contains("polish/ax: [40 chars, 9 words: привет как дела еще раз шол и снова еще ] -> [40 "
                         "chars, 9 words: привет, как дела ещё раз шёл и снова ещё] "
                         "(range 0+53)"));
}

TEST_F(PolishGesturesTest, ASecureFieldIsNeverPolished) {
    editor->modify([&] { field->setSecure(true); });
    tapPolishKey();
    clock.advance(1.0);
    EXPECT_THAT(polishLines(), Contains("polish/ax: password field - not touching"));
    EXPECT_THAT(sentTexts(), IsEmpty());
    EXPECT_FALSE(switcher.isCorrecting);

}

TEST_F(PolishGesturesTest, WithoutASelectionTheParagraphAtTheCaretIsSelectedAndPasted) {
    editor->modify([&] { field->setValue("первая строка\nчто-то написано"); field->select({20, 0}); });
    tapPolishKey();
    clock.advance(1.0);
    EXPECT_THAT(sentTexts(), ElementsAre("что-то написано"));
    EXPECT_EQ(field->value(), "первая строка\nчто-то, написано") << "only the caret's paragraph was selected";
    forgetSent();
    editor->modify([&] { field->setValue("первая\n\nтретья"); field->select({7, 0}); });
    markLog();
    tapPolishKey();
    clock.advance(1.0);
    EXPECT_THAT(polishLines(), Contains("polish: nothing to fix - the paragraph at the caret is empty (app=TextEdit)"));
    EXPECT_THAT(sentTexts(), IsEmpty());
    EXPECT_FALSE(switcher.isCorrecting);
}

} // namespace
} // namespace marlet
