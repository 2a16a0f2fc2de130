/*
 * Runs layout corrections against a simulated desktop and checks the editor's text, the selected
 * input source, the switcher's records and the log. A test fills an editor, calls the correction
 * directly or through the helper, then moves a manual clock, because the source switch and later
 * checks happen after the call returns. The switcher is one shared instance, so a correction, its
 * veto record and a later undo all meet in the same state. Refused and failed deliveries get the
 * same attention as successful ones: they must not leave records claiming a write that did not
 * happen.
 */
#include "delivery/Paste.hpp"
#include "delivery/tests/DeliveryTest.hpp"
#include "keyexit/SyntheticInputPostGate.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/InputSources.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::InputSources;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using BufStart = LayoutSwitcher::BufStart;

class CorrectionDeliveryTest : public testing::DeliveryTest {
protected:
    // The expected log lines quote the words themselves, so the user-text default is switched on
    // first. Russian has to be enabled before a correction to "ru" can select it, and running
    // until idle settles that change before the test body starts.
    CorrectionDeliveryTest() {
        (void)platform::Defaults::standard().set(Log::userTextDefaultsKey, true);
        desktop.inputSources().enable(InputSources::russianID);
        clock.runUntilIdle();
    }
    // The result is the immediate answer of tryCorrection, not proof that text arrived; tests look
    // at the field and the log for that. By default the word is followed by a space that has not
    // reached the field yet, so the delivery has to type it along with the word.
    bool correct(const std::string& word, const std::string& text, std::optional<std::string> boundary = " ",
                 bool boundaryDelivered = false) {
        LayoutSwitcher::CorrectionDelivery delivery;
        delivery.boundary = std::move(boundary);
        delivery.boundaryDelivered = boundaryDelivered;
        const bool done = switcher.correction().tryCorrection(word, text, "ru", delivery);
        // Half a second takes the clock past the source switch, which the first test sees within
        // 0.08 s of the retyping. Callers can therefore check the field and the source straight
        // away.
        clock.advance(0.5);
        return done;
    }
    std::string source() const { return desktop.inputSources().currentKeyboardSource().id; }

    LayoutSwitcher& switcher = LayoutSwitcher::shared();
};

TEST_F(CorrectionDeliveryTest, AWordOnTheWrongLayoutIsRetypedAndTheSourceFollows) {
    Editor editor = editorWith("say ghbdtn");
    LayoutSwitcher::CorrectionDelivery delivery;
    delivery.boundary = " ";
    ASSERT_TRUE(switcher.correction().tryCorrection("ghbdtn", "привет", "ru", delivery));
    // Running until idle finishes the retyping but not the source switch. The two checks around
    // the 0.08 s step pin that order: text first, source second.
    clock.runUntilIdle();
    EXPECT_EQ(editor.field->value(), "say привет ");
    EXPECT_EQ(source(), InputSources::usID) << "the source follows a little later";
    clock.advance(0.08);
    EXPECT_EQ(source(), InputSources::russianID);
    ASSERT_TRUE(switcher.typing().lastCorrection());
    EXPECT_TRUE(switcher.typing().lastCorrection()->didSwitch);
    EXPECT_EQ(switcher.typing().lastCorrection()->original, "ghbdtn");
    EXPECT_EQ(switcher.typing().lastCorrection()->from, "en");
    EXPECT_EQ(switcher.typing().lastCorrection()->previousSourceID, InputSources::usID);
    EXPECT_EQ(switcher.typing().lastCorrection()->boundary, " ");
    // The veto record and the last correction must carry the same id, otherwise the two could not
    // be matched to one conversion.
    ASSERT_TRUE(switcher.typing().lastConversionForVeto());
    EXPECT_EQ(switcher.typing().lastConversionForVeto()->id, switcher.typing().lastCorrection()->id);
    EXPECT_EQ(switcher.typing().recentLang(), "ru");
    EXPECT_EQ(switcher.typing().prevWord(), "привет");
    EXPECT_THAT(logLinesStarting("layout: corrected"),
                ElementsAre("layout: corrected [6 chars: ghbdtn] -> [6 chars: привет] (ru, layout scheduled: "
                            "waiting for exact "
                            "receipt, Editor)"));
    // The audit of the typed text runs some time after the write, so an empty warning list means
    // something only once the clock has passed it.
    clock.advance(1);
    EXPECT_THAT(logLinesStarting("⚠ layout/audit:"), IsEmpty()) << "the audit found the word";
}

TEST_F(CorrectionDeliveryTest, TheEraseCountsCharactersAndADeliveredBoundary) {
    struct Case {
        std::string_view name;
        std::string field;
        std::string word;
        std::optional<std::string> boundary;
        bool boundaryDelivered;
        std::string after;
    };
    // The erase covers the word, plus the boundary when that is already in the field. For "x
    // ghbdtn " with a delivered space, seven characters go and "привет " is typed; with the space
    // still to come, six go and the result is the same. The accented word is five code points but
    // four characters, so the erase has to be four to keep the blank after x.
    const Case cases[] = {
        {"boundary not in the field yet", "x ghbdtn", "ghbdtn", " ", false, "x привет "},
        {"boundary already delivered", "x ghbdtn ", "ghbdtn", " ", true, "x привет "},
        {"a delivered line break goes with the word", "x ghbdtn\n", "ghbdtn", "\n", true, "x привет\n"},
        {"a delivered word without a boundary", "x ghbdtn", "ghbdtn", std::nullopt, true, "x привет"},
        {"an accented letter is one character", "x e\u0301abc", "e\u0301abc", " ", false, "x привет "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor editor = editorWith(c.field);
        // The previous case's correction moved the source to Russian. Going back to US gives each
        // case the same starting point.
        desktop.inputSources().select(InputSources::usID);
        EXPECT_TRUE(correct(c.word, "привет", c.boundary, c.boundaryDelivered));
        EXPECT_EQ(editor.field->value(), c.after);
    }
}

// A verdict's notes are made before its conversion is written: the delivery reads the recent
// language they leave. A conversion the delivery refuses leaves its own notes and its line.
TEST_F(CorrectionDeliveryTest, AVerdictsNotesComeBeforeItsConversionAndARefusalLeavesItsOwn) {
    using Note = LayoutWordVerdict::Note;
    LayoutWordVerdict verdict;
    verdict.reason = "margin";
    // Notes take effect in list order: the veto is set and then cleared, so lastVeto ends empty.
    // With these two swapped a veto would remain.
    verdict.notes = {{Note::Kind::veto, "threshold"},
                     {Note::Kind::clearVeto},
                     {Note::Kind::recentLanguage, "en"},
                     {Note::Kind::cyrillicLanguage, "uk"}};
    verdict.brandsSeen = {"Zoom"};
    // The line "the flip was not written" and the inner previousWord note are for a refusal only.
    // After a successful delivery the line is absent and prevWord is "привет"; after a refused one
    // the line is logged and prevWord is "ghbdtn".
    verdict.conversion = LayoutWordVerdict::Conversion{
        "привет", "ru", true, "the flip was not written", {{Note::Kind::previousWord, "ghbdtn"}}};
    LayoutSwitcher::CorrectionDelivery delivery;
    delivery.boundary = " ";
    delivery.bufStart = BufStart::click;

    Editor editor = editorWith("ghbdtn");
    ASSERT_TRUE(switcher.correction().deliver("ghbdtn", verdict, delivery));
    clock.runUntilIdle();
    EXPECT_EQ(editor.field->value(), "привет ");
    EXPECT_TRUE(switcher.typing().isNativeHoldActive())
        << "an edit converted away from the recent language holds the native switch for a word";
    EXPECT_EQ(switcher.typing().lastVeto(), std::nullopt);
    EXPECT_EQ(switcher.typing().lastNonEnglishTyped(), "uk");
    EXPECT_EQ(switcher.typing().prevWord(), "привет");
    // The verdict names the brand as "Zoom", but it is found under its lower-case form.
    EXPECT_TRUE(switcher.words().contents().brandsSeen.contains("zoom"));
    EXPECT_THAT(logLinesStarting("the flip"), IsEmpty());

    // Clearing the language first makes the later "uk" evidence that the refused delivery applied
    // the verdict's notes again, not a leftover of the first one. The recent language shows the
    // same: "en" from the notes, with no conversion to "ru" after it.
    switcher.typing().setLastNonEnglishTyped(std::nullopt);
    // A correction already marked as running makes the switcher refuse a new one. The mark is
    // taken off again because the switcher is shared.
    switcher.setCorrecting(true);
    EXPECT_FALSE(switcher.correction().deliver("ghbdtn", verdict, delivery));
    switcher.setCorrecting(false);
    EXPECT_EQ(switcher.typing().lastNonEnglishTyped(), "uk");
    EXPECT_EQ(switcher.typing().recentLang(), "en");
    EXPECT_EQ(switcher.typing().prevWord(), "ghbdtn");
    EXPECT_THAT(logLinesStarting("the flip"), ElementsAre("the flip was not written"));
}

TEST_F(CorrectionDeliveryTest, AReturnIsSentAsTheKeyAndLeavesNothingToUndo) {
    Editor editor = editorWith("ghbdtn");
    // An older correction is planted so that the empty record at the end shows a removal. Without
    // it, a delivery that merely skipped recording would pass too.
    LayoutSwitcher::PendingCorrection earlier;
    earlier.id = "an earlier one";
    switcher.typing().setLastCorrection(earlier);
    EXPECT_TRUE(correct("ghbdtn", "привет", "\n"));
    EXPECT_EQ(editor.field->value(), "привет\n");
    EXPECT_FALSE(switcher.typing().lastCorrection()) << "not the new one, nor the one before the line break";
    // The line break must arrive as a press of the Return key and come last, after the retyped
    // word.
    EXPECT_EQ(received.back().keyCode(), platform::KeyCode::returnKey);
}

// Two separate reasons to refuse are tried on one editor: a correction already running, and a
// remote desktop application in front. In both cases no event may be posted, since an erase
// without its retyping would damage the field.
TEST_F(CorrectionDeliveryTest, RefusedCorrectionsLeaveTheFieldAndTheRecords) {
    Editor editor = editorWith("ghbdtn");
    switcher.setCorrecting(true);
    EXPECT_FALSE(correct("ghbdtn", "привет"));
    switcher.setCorrecting(false);
    EXPECT_TRUE(received.empty());

    launch("com.apple.ScreenSharing", "Screen Sharing");
    clock.runUntilIdle();
    EXPECT_FALSE(correct("ghbdtn", "привет"));
    EXPECT_THAT(
        logLinesStarting("layout: correction"),
        ElementsAre("layout: correction [6 chars: ghbdtn] skipped — remote desktop (synthetic input does not "
                    "reach it)"));
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(editor.field->value(), "ghbdtn");
    EXPECT_FALSE(switcher.typing().lastCorrection());
    EXPECT_FALSE(switcher.typing().lastConversionForVeto());
}

TEST_F(CorrectionDeliveryTest, AWriteThatDidNotHappenIsNeitherRecordedNorFollowedByTheSource) {
    platform::Environment::current().set("MARLET_CONTRACT_TEST_RUNTIME", "1");
    // The empty hook takes the posted events, so none of them changes the editor. The switcher has
    // to notice this itself and report that the text did not reach the field.
    SyntheticInputPostGate::shared().setCaptureHook([](const platform::Event&) {});
    editorWith("ghbdtn");
    EXPECT_FALSE(correct("ghbdtn", "привет")) << "the space goes on to the field";
    // Together with the half second inside the helper this goes far beyond the 0.08 s switch
    // delay, so a source that is still US was really never scheduled to change.
    clock.advance(1);
    EXPECT_THAT(logLinesStarting("layout: corrected"), IsEmpty());
    EXPECT_THAT(
        logLinesStarting("layout: correction [6 chars: ghbdtn] -> [6 chars: привет] did not reach the field"),
        ::testing::SizeIs(1));
    EXPECT_FALSE(switcher.typing().lastCorrection());
    EXPECT_FALSE(switcher.typing().lastConversionForVeto());
    EXPECT_EQ(switcher.typing().recentLang(), std::nullopt);
    EXPECT_EQ(source(), InputSources::usID);
}

TEST_F(CorrectionDeliveryTest, AnOwnFieldWriterTakesTheWriteAndARefusalDropsTheCorrection) {
    Editor editor = editorWith("ghbdtn");
    std::vector<std::pair<std::int64_t, std::string>> asked;
    bool accepts = false;
    // The writer receives the number of characters to erase and the replacement, and its result
    // says whether it wrote. The request is 6 and "привет": the pending space is not part of it.
    switcher.typing().setOwnFieldWriter([&](std::int64_t erase, std::string_view text) {
        asked.emplace_back(erase, std::string(text));
        return accepts;
    });
    // The call returns true although the writer refused. The refusal is seen only in the log line
    // and in the missing correction record, and there is no fallback to keys.
    EXPECT_TRUE(correct("ghbdtn", "привет"));
    EXPECT_THAT(logLinesStarting("layout/own-field:"),
                ElementsAre("layout/own-field: the field no longer ends with the word - correction dropped"));
    EXPECT_THAT(logLinesStarting("layout: corrected"), IsEmpty());
    EXPECT_FALSE(switcher.typing().lastCorrection());
    accepts = true;
    EXPECT_TRUE(correct("ghbdtn", "привет"));
    // Two corrections gave exactly two requests, so a refusal is not tried again by itself.
    EXPECT_THAT(asked, ElementsAre(std::pair<std::int64_t, std::string>{6, "привет"},
                                   std::pair<std::int64_t, std::string>{6, "привет"}));
    EXPECT_TRUE(switcher.typing().lastCorrection());
    EXPECT_EQ(editor.field->value(), "ghbdtn") << "the writer wrote, not the keys";
    EXPECT_TRUE(received.empty());
}

// The text is still retyped when Russian is already selected; only the source switch drops out,
// and with it the "layout scheduled" part of the log line.
TEST_F(CorrectionDeliveryTest, WithTheTargetSourceAlreadySelectedNothingIsScheduled) {
    Editor editor = editorWith("ghbdtn");
    desktop.inputSources().select(InputSources::russianID);
    clock.runUntilIdle();
    EXPECT_TRUE(correct("ghbdtn", "привет"));
    EXPECT_EQ(editor.field->value(), "привет ");
    ASSERT_EQ(logLinesStarting("layout: corrected").size(), 1u);
    EXPECT_THAT(logLinesStarting("layout: corrected").front(),
                ::testing::Not(::testing::HasSubstr("layout scheduled")));
}

TEST_F(CorrectionDeliveryTest, AnUndoPasteRefusedLaterGivesTheCorrectionBackOnlyIfNothingMoved) {
    struct Case {
        std::string_view name;
        std::function<void(Editor&)> meanwhile;
        bool givenBack;
    };
    const Case cases[] = {
        {"nothing else happened", [](Editor&) {}, true},
        {"a key was typed", [this](Editor&) { switcher.noteTypedKey(); }, false},
        {"the caret moved", [this](Editor&) { switcher.generations().noteCursorMove(); }, false},
        {"the field changed",
         [this](Editor& e) { modify(e, [](platform::TextField& f) { f.insertText("!"); }); }, false},
    };
    Paste::serveLayoutSwitcher(switcher);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor editor = editorWith("ghbdtn");
        desktop.inputSources().select(InputSources::usID);
        ASSERT_TRUE(correct("ghbdtn", "привет"));
        ASSERT_TRUE(switcher.typing().lastCorrection());
        // The record is copied because undoLastCorrection clears the stored one at once, before
        // the paste has succeeded or failed.
        const LayoutSwitcher::PendingCorrection correction = *switcher.typing().lastCorrection();
        EXPECT_TRUE(switcher.undo().undoLastCorrection(correction, true)) << "the paste completes later";
        EXPECT_FALSE(switcher.typing().lastCorrection());
        // The foreign write has to fall between the start of the undo and the next clock step. The
        // paste then finds a changed pasteboard and refuses before anything is erased.
        desktop.pasteboard().writeStringFrom(4343, "screenshot"); // the paste's pasteboard check refuses
        c.meanwhile(editor);
        clock.advance(5);
        // Giving the record back allows another undo, which is right only while the field and
        // caret are as they were. A typed key, a caret move or a changed field each rule it out.
        EXPECT_EQ(switcher.typing().lastCorrection().has_value(), c.givenBack);
        EXPECT_FALSE(switcher.isCorrecting);
        // Only the start is compared because the last case inserts "!" after the corrected word.
        EXPECT_THAT(editor.field->value(), ::testing::StartsWith("привет "));
        // The log keeps growing over the cases, so the expected count is the case's index plus
        // one: 1 for the first, 4 for the last. The loop variable must stay a reference into the
        // array for this subtraction to work.
        EXPECT_EQ(logLinesStarting("layout: undo delivery refused before erasing; original field left intact")
                      .size(),
                  static_cast<std::size_t>(&c - cases + 1));
    }
}

} // namespace
} // namespace marlet
