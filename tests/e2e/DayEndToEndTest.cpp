// One person's day through the whole product on the stand-in desktop, a suite per part: the morning
// starts from an empty home on a new person's Mac, each later part from a fresh home with everything a
// day needs; each plays what the person does and checks what landed, the windows drawn and a log free
// of warnings.
#include "common/Localization.hpp"
#include "models/NativePilotAssets.hpp"
#include "stats/MonthlyStats.hpp"
#include "tests/e2e/desk/DayParts.hpp"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace marlet;
using marlet::testing::DayDesk;
using marlet::testing::DayPart;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

// What landed as `what`, failing when the part never got there.
std::string landed(const DayPart& part, const std::string& what) {
    // A part that landed an empty text is told apart from one that landed nothing: the first gives
    // "" quietly, the second gives "" and a failure. The checks below that expect an empty text
    // depend on this.
    const std::string* found = part.landed(what);
    if (!found) {
        ADD_FAILURE() << part.name << " landed no " << what;
        return {};
    }
    return *found;
}

// A part's drawings were written, and its log has no warning.
void expectCleanPart(const DayPart& part, std::size_t pictures, const std::string& log) {
    // The log goes with the problems because it tells how far the part got. The checks here do not
    // stop the test, so the landed texts are still compared after a failure.
    EXPECT_THAT(part.problems, IsEmpty()) << part.name << "\n" << log;
    EXPECT_THAT(part.warnings, IsEmpty()) << part.name;
    EXPECT_EQ(part.pictures.size(), pictures) << part.name;
    for (const auto& picture : part.pictures) {
        // A path without a file cannot pass either, as file_size throws when the file is missing.
        EXPECT_GT(std::filesystem::file_size(picture), 0u) << picture;
    }
}

// For the parts that play on a day desk. The morning has a desk of another type and hands over its
// log text itself.
void expectCleanPart(const DayPart& part, std::size_t pictures, const DayDesk& desk) {
    expectCleanPart(part, pictures, desk.app().logTextSinceMark());
}

// The morning starts on a new person's Mac, with no desk launched before it.
TEST(DayMorningTest, TheFirstRunFetchesAndVerifiesTheModelPractisesAndTheNextLaunchShowsNoTour) {
    marlet::testing::MorningDesk desk;
    const DayPart part = marlet::testing::DayParts::morning(desk);
    // Asserted after the part, because the app is launched in the course of it. The lines below
    // need the running app for its log.
    ASSERT_TRUE(desk.launched());
    expectCleanPart(part, 6, desk.app().logTextSinceMark());
    EXPECT_EQ(landed(part, "download choice"), "download");
    // The phases are compared as one text, so a phase that is missing, repeated or out of order
    // fails the test.
    EXPECT_EQ(landed(part, "model phases"), "downloading, verifying, loading, ready");
    EXPECT_EQ(landed(part, "voice model"), "downloaded whole and ready on this Mac")
        << "the host's model, its manifest beside it and no partial file, or a problem says which";
    EXPECT_EQ(landed(part, "permissions"), "microphone granted, Accessibility granted");
    EXPECT_EQ(landed(part, "tour steps"), "welcome, layout, permissions, ready");
    EXPECT_EQ(landed(part, "Marlet's presence on the ready step"), "the glow");
    // The practised phrase mixes Cyrillic, Latin and a number, the same phrase the later parts
    // dictate.
    EXPECT_EQ(landed(part, "practice field"), "Привет world 2025");
    EXPECT_EQ(landed(part, "editor after the practice (the practice writes in the tour's own field)"), "")
        << "the practice is no ordinary dictation";
    EXPECT_EQ(landed(part, "first run completed"), "yes");
    // Read from a second launch on the same home, so it also shows that the finished tour was
    // remembered.
    EXPECT_EQ(landed(part, "next launch's decision"),
              "no tour opens; the microphone and Accessibility are allowed");
    EXPECT_EQ(landed(part, "tour at the next launch"), "none");
}

// The fixture for each part after the morning. Every test gets its own desk, hence a fresh home.
// The aliases below name this same class again, which gives each part a suite of its own without
// another fixture.
class DayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion in SetUp keeps the test body from running, so no part is played
        // without a recognizer.
        ASSERT_TRUE(desk.app().ready()) << "the recognition worker never said it was ready";
    }
    DayDesk desk;
};

using DayWritingTest = DayTest;

TEST_F(DayWritingTest,
       TheDictationTheCorrectedLayoutThePolishedSelectionTheirUndoAndTheClipboardHistoryLandInTheEditor) {
    const DayPart part = marlet::testing::DayParts::writing(desk);
    expectCleanPart(part, 1, desk);
    const std::string said = "Привет world 2025";
    // What stands in the editor in mid-speech has to be a beginning of the final text. "Привет
    // world" would pass, "Привет, world" would not. The first check is needed as well, because an
    // empty text is a beginning of any text.
    const std::string live = landed(part, "editor while the key is held");
    EXPECT_THAT(live, StartsWith("Привет"));
    EXPECT_TRUE(said.starts_with(live)) << live;
    EXPECT_EQ(landed(part, "editor after the dictation"), said);
    // The space at the end is the word boundary that was typed, and it has to survive the
    // correction.
    EXPECT_EQ(landed(part, "editor after the wrong-layout words"), "привет мир ");
    EXPECT_EQ(landed(part, "source after the wrong-layout words"), "Russian");
    EXPECT_EQ(landed(part, "editor after the flip"), "при");
    // Taking the correction back restores the Latin letters as the keys gave them, again with the
    // space after them.
    EXPECT_EQ(landed(part, "editor after the correction taken back"), "ghbdtn ");
    // The corrector's comma and its repair of a misspelt word land; the known word it would change
    // stays the person's, and the card keeps quiet about what the text shows.
    EXPECT_EQ(landed(part, "editor after the polish"), "привет, как дела, я шёл домой в течении часа");
    EXPECT_EQ(landed(part, "polish card"),
              "not shown: its fixes show in the text themselves or are typo fixes")
        << "a silence without edits of the summary's kinds names none";
    // One undo takes back the whole polish, both the comma and the repaired word.
    EXPECT_EQ(landed(part, "editor after the polish taken back"),
              "привет как дела, я шол домой в течении часа");
    // The two entries are joined by a bar. The paste below lands the second one, so it shows that
    // a row was chosen and not merely the first taken.
    EXPECT_EQ(landed(part, "clipboard history"), "See you there | Meeting room 4B at nine");
    EXPECT_EQ(landed(part, "editor after the paste from the history"), "Meeting room 4B at nine");
}

} // namespace

namespace {

using DayMailTest = DayTest;

TEST_F(DayMailTest, TheImprovedDraftIsAcceptedIntoTheMailAndTheSpokenReplyReadsTheLetter) {
    // Both cloud roads run in this one part and share the mail field, so the second text is what
    // stands there after the reply has taken the place of the improved draft.
    const DayPart part = marlet::testing::DayParts::mail(desk);
    expectCleanPart(part, 3, desk);
    EXPECT_EQ(landed(part, "mail field after the quick action"),
              "I think we can meet on Friday, let's say at ten, if that works for you.");
    EXPECT_EQ(landed(part, "mail field after the screen reply"),
              "Friday at ten works for me. I will send the agenda tonight.");
    // Two separate questions: whether the letter's own words reached the request, and which way
    // they were read from the mail window.
    EXPECT_THAT(landed(part, "context sent"), ::testing::HasSubstr("move our meeting to Friday at ten"));
    EXPECT_THAT(landed(part, "the letter's context"), StartsWith("read from a snapshot of Mail's window: "));
}

using DayCallTest = DayTest;

TEST_F(DayCallTest, TheCallIsRecordedOnBothSidesTranscribedWithItsNotesAndOpenedInTheMeetingsWindow) {
    const DayPart part = marlet::testing::DayParts::call(desk);
    expectCleanPart(part, 3, desk);
    const std::string transcript = landed(part, "transcript");
    // The place in the transcript from which the next line is looked for. It only moves forward,
    // which turns three plain searches into a check of their order.
    std::size_t at = 0;
    // The far side is one channel: both its voices stand under its one name.
    const std::string me = Localization::string("meeting.speaker.me", "Я");
    const std::string them = Localization::string("meeting.speaker.them", "Собеседник");
    // The speaker's name is part of each line looked for, so words put under the wrong side fail
    // just as missing words do.
    for (const std::string& line : {me + ": then qa needs the build", them + ": let us look at the release",
                                    them + ": i will update the notes"}) {
        // If the first line is found at 40, the second is looked for from 40 on. Standing earlier,
        // it would not be found, and the test stops with the transcript printed.
        const std::size_t found = transcript.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " in order, in\n" << transcript;
        at = found;
    }
    EXPECT_THAT(landed(part, "notes"), ::testing::HasSubstr("☐ Передать сборку в QA"))
        << "a task with its check box, as the window shows it";
    // The notes are written as markdown, so a heading sign here would mean that the window shows
    // the source and not the drawn text.
    EXPECT_THAT(landed(part, "notes"), ::testing::Not(::testing::HasSubstr("#"))) << "no markup";
    EXPECT_EQ(landed(part, "names in the notes that nobody said in the call"),
              "none: the window warns of no name")
        << "the notes name only what was said";
}

} // namespace

namespace {

// The evening's figures are the ones the day made: the dictation's words, the one correction the person
// kept (the other was taken back) and the call's length.
using DayEveningTest = DayTest;

TEST_F(DayEveningTest,
       TheStatisticsShowWhatTheDayMadeTheFeedbackReachesTheEndpointAndTheSignOutEndsTheSession) {
    // The parts share one desk, so what they store adds up in the order they are played. Their
    // results are kept because the evening's figures are compared with them and not with fixed
    // numbers.
    const DayPart writing = marlet::testing::DayParts::writing(desk);
    const DayPart call = marlet::testing::DayParts::call(desk);
    // The day's settings come before the evening: the new key's dictation counts, the word typed with
    // correction off does not, and the evening reads English.
    const DayPart settings = marlet::testing::DayParts::settings(desk);
    // Stops here if a setting did not take, as the evening's English texts and its word count both
    // rest on this part.
    ASSERT_THAT(settings.problems, IsEmpty());
    // Gives the evening a session to end. Without one, the last check on the sign-out would prove
    // nothing.
    desk.signIn();
    const DayPart part = marlet::testing::DayParts::evening(desk);
    expectCleanPart(part, 4, desk);
    // The expected figure comes from the texts that landed, counted with the product's own
    // counter. Both dictations land "Привет world 2025", three words each, which makes 6.
    const std::string words =
        std::to_string(MonthlyStats::countWords(landed(writing, "editor after the dictation")) +
                       MonthlyStats::countWords(landed(settings, "editor after the new key")));
    EXPECT_EQ(landed(part, "dictated words"), words);
    EXPECT_THAT(landed(part, "statistics page"), ::testing::HasSubstr(words + " words"))
        << "the page shows them";
    EXPECT_EQ(landed(part, "layout corrections"), "1");
    // Both sides come from landed, so if neither part had a length the two empty texts would be
    // equal but the test would still fail.
    EXPECT_EQ(landed(part, "meeting seconds"), landed(call, "meeting seconds"));
    EXPECT_EQ(landed(part, "feedback received"), "The statistics page is a joy to read");
    EXPECT_EQ(landed(part, "feedback's diagnostic report"), "kept on this Mac, not sent")
        << "as the feedback window's preview says";
    // Only the start of the reference is fixed; what follows is left open.
    EXPECT_THAT(landed(part, "feedback card"), StartsWith("FB-")) << "the card shows the reference";
    EXPECT_EQ(landed(part, "session kept after the sign-out"), "no");
}

} // namespace

namespace {

using DayQuitTest = DayTest;

// The writing and the call fill the stores first, then one part quits and launches again on the
// same home. Each store is described before and after, and the two descriptions must be equal.
TEST_F(DayQuitTest, TheQuitLeavesNoChildAndTheRelaunchFindsEveryStoreAsTheDayLeftIt) {
    const DayPart writing = marlet::testing::DayParts::writing(desk);
    const DayPart call = marlet::testing::DayParts::call(desk);
    // Asserted before the quit, because a store left empty by a failed part would make the
    // comparison below misleading.
    ASSERT_THAT(writing.problems, IsEmpty());
    ASSERT_THAT(call.problems, IsEmpty());
    const DayPart part = marlet::testing::DayParts::quitAndRelaunch(desk);
    // No picture is expected from this part, so the count is zero.
    expectCleanPart(part, 0, desk);
    // Read while the app still runs. Only because both helpers are named here does "none" after
    // the quit show that they were ended.
    const std::string running = landed(part, "Marlet's helper processes before the quit");
    EXPECT_THAT(running, ::testing::HasSubstr("speech recognition")) << "the recognizer runs as a child";
    EXPECT_THAT(running, ::testing::HasSubstr("text correction")) << "the corrector runs as a child";
    EXPECT_EQ(landed(part, "helper processes left after the quit"), "none");
    // The comma at the end shows that more figures follow, which are left out of the comparison.
    EXPECT_THAT(landed(part, "statistics before the quit"),
                StartsWith("1 dictation, 3 words, 1 layout correction, "))
        << "a count of one is told in the singular";
    // Each name is a std::string so that it can be joined with the rest of the key, as in "history
    // before the quit".
    for (const std::string store : {"history", "clipboard", "meetings", "statistics", "settings"}) {
        const std::string before = landed(part, store + " before the quit");
        // Two empty descriptions would be equal as well, so the store must have held something
        // before the quit.
        EXPECT_NE(before, "") << store << " held nothing: the day wrote to it";
        EXPECT_EQ(landed(part, store + " after the relaunch"), before) << store;
    }
    EXPECT_EQ(landed(part, "what the quit and the relaunch stored"), "nothing")
        << "every setting is read back with its value";
}

} // namespace

namespace {

using DaySettingsTest = DayTest;

TEST_F(DaySettingsTest,
       TheNewKeyRecordsTheOldOneNoLongerAWrongLayoutWordStaysWithCorrectionOffAndTheRelaunchSpeaksEnglish) {
    const DayPart part = marlet::testing::DayParts::settings(desk);
    expectCleanPart(part, 4, desk);
    // The name is in Russian because it was read before the language was changed.
    EXPECT_EQ(landed(part, "dictation key"), "левый ⌥");
    EXPECT_EQ(landed(part, "layout correction stored"), "off");
    // An empty editor is the result wanted here. The old key was pressed and must have recorded
    // nothing.
    EXPECT_EQ(landed(part, "editor after the old key (the dictation key moved to left Option)"), "")
        << "right Command no longer records";
    EXPECT_EQ(landed(part, "editor after the new key"), "Привет world 2025");
    // The same keys that the writing part sees corrected stay as typed, together with their space.
    EXPECT_EQ(landed(part, "editor after the wrong-layout word"), "ghbdtn ");
    // The Mac speaks Russian, and the app did until English was picked.
    EXPECT_THAT(landed(part, "status menu before the language"), HasSubstr("Настройки…"));
    EXPECT_THAT(landed(part, "status menu before the language"), HasSubstr("Marlet — левый ⌥ диктовка"))
        << "its keys too, the new one named at once";
    EXPECT_EQ(landed(part, "app language stored"), "en");
    // Both the English row and the absence of the Russian one are checked, since a menu that only
    // gained rows would pass the first check alone.
    EXPECT_THAT(landed(part, "status menu after the language"), HasSubstr("Settings…"))
        << "the menu is made again in the language picked";
    EXPECT_THAT(landed(part, "status menu after the language"), Not(HasSubstr("Настройки")));
    // After the relaunch the language can only come from the stored setting, because nothing picks
    // it again.
    const std::string menu = landed(part, "status menu after the relaunch");
    EXPECT_THAT(menu, HasSubstr("Settings…"));
    EXPECT_THAT(menu, Not(HasSubstr("Настройки"))) << "no row stays Russian";
    const std::string rail = landed(part, "settings rail after the relaunch");
    // The titles are looked for one by one, so the rail may hold other rows and its order is not
    // fixed here.
    for (const char* title : {"Keyboard shortcuts", "Dictation", "Layout auto-fix", "General"}) {
        EXPECT_THAT(rail, HasSubstr(title));
    }
}

} // namespace
