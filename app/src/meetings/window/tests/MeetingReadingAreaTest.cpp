/*
 * Checks the reading area and the speakers panel of a meeting against real folders on disk. The
 * usual path is to write documents or meta into a folder, call reload() so the state picks them
 * up, host the detail column at a chosen width, and find nodes by identifier to compare frames and
 * dumped text. Names that are typed or chosen travel the other way and are checked by reading the
 * meta back from the folder. When a test changes the state under a window already on show, it runs
 * the clock until idle before looking at that window again.
 */
#include "design/SpeakerPalette.hpp"
#include "meetings/window/MeetingResultPane.hpp"
#include "meetings/window/MeetingSpeakersPanel.hpp"
#include "meetings/window/MeetingsLayout.hpp"
#include "meetings/window/tests/MeetingDetailFixture.hpp"
#include "platform/ui/Dump.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using Kind = MeetingNotes::Kind;
using Voices = std::vector<std::pair<std::string, double>>;

class MeetingReadingAreaTest : public testing::MeetingDetailTest {
protected:
    // Leaves a meeting with one line from each side and already reloaded, since the speakers panel
    // needs a transcript to show at all. Voices go in through the stored argument.
    MeetingStore::Folder transcribed(const testing::MeetingsStateTest::Stored& stored = {}) {
        auto folder = meeting("2026-03-05 16-00", stored);
        document(folder, "transcript.md",
                 "# Встреча\n\n**00:01 Я:** привет\n\n**00:04 Собеседник:** здравствуйте\n");
        state().reload();
        return folder;
    }
    // The detail column is as wide as the window; the reading area is that.
    std::shared_ptr<HostingWindow> openPanel(double width) {
        // Set before hosting, so the first layout already has the panel in it.
        state().setSpeakersOpen(true);
        return showDetail(width);
    }
};

// The two widths sit on either side of the limit. At 612 the text gives up the panel's width and
// the gap; at 611 it keeps all 611 points and the card lies against the right edge, hence maxX of
// 611.
TEST_F(MeetingReadingAreaTest, ThePanelStandsBesideFromAWidthOf612AndFloatsAsACardBelowIt) {
    transcribed();
    auto wide = openPanel(612);
    EXPECT_EQ(wide->find("meetings-speakers-card"), nullptr);
    EXPECT_EQ(node(*wide, "meetings-speakers-panel").frame().size.width, MeetingsLayout::speakersWidth);
    EXPECT_EQ(node(*wide, "meetings-result").frame().size.width,
              612 - MeetingsLayout::speakersWidth - MeetingsLayout::gap);

    auto narrow = openPanel(611);
    auto card = node(*narrow, "meetings-speakers-card").frame();
    EXPECT_EQ(card.size.width, MeetingsLayout::speakersCardWidth);
    EXPECT_EQ(card.maxX(), 611);
    EXPECT_EQ(node(*narrow, "meetings-result").frame().size.width, 611); // the card lies over the text
    EXPECT_THAT(platform::ui::dumpTree(node(*narrow, "meetings-speakers-card")),
                HasSubstr("shadow=#00000038"));
    // With the second argument set, the last byte of the shadow colour goes from 38 to 8C, that is
    // from 56 to 140 out of 255.
    EXPECT_THAT(platform::ui::dumpTree(node(*showDetail(611, true), "meetings-speakers-card")),
                HasSubstr("shadow=#0000008C"));

    // No transcript: no panel, open or not.
    std::filesystem::remove(root() / "2026-03-05 16-00" / "transcript.md");
    // The panel is still marked open and 900 is well above 612, so the missing transcript alone
    // accounts for its absence.
    state().reload();
    EXPECT_EQ(showDetail(900)->find("meetings-speakers-panel"), nullptr);
}

// One host goes through four stages: live lines on the transcript tab, none on the notes tab, live
// lines again after the feed has stopped, and at last the written transcript in their place.
TEST_F(MeetingReadingAreaTest, TheLiveLinesShowForTheRecordedMeetingsTranscriptTabUntilItHasATranscript) {
    auto folder = meeting("2026-03-05 16-00");
    auto& feed = MeetingLiveFeed::shared();
    // The feed and the meeting are tied by the folder's URL, so stopped() below gets the same one.
    feed.begin([](MeetingLiveFeed::Delivery) {}, folder.url, at(march5At1407));
    clock.runUntilIdle();
    state().reload();
    auto host = showDetail();
    EXPECT_NE(host->find("meetings-live-lines"), nullptr);
    state().kind.set(Kind::notes);
    clock.runUntilIdle();
    EXPECT_EQ(host->find("meetings-live-lines"), nullptr);
    state().kind.set(std::nullopt);
    feed.stopped(folder.url); // still the feed's session
    clock.runUntilIdle();
    EXPECT_NE(host->find("meetings-live-lines"), nullptr);
    document(folder, "transcript.md", "**00:01 Я:** привет\n");
    state().reload();
    clock.runUntilIdle();
    EXPECT_EQ(host->find("meetings-live-lines"), nullptr);
    EXPECT_NE(host->find("meetings-result"), nullptr);
}

TEST_F(MeetingReadingAreaTest, AnEmptyTabSaysWhyAndWhatToDo) {
    struct Case {
        // No kind stands for the transcript tab.
        std::optional<Kind> kind;
        bool audio;
        bool cloud;
        std::string text;
    };
    // On the transcript tab the message depends on the audio: with it, transcription is offered;
    // without it, there is nothing to work from. On the other tabs the cloud setting decides
    // between pressing the tab and going to Settings.
    std::vector<Case> cases{
        {std::nullopt, true, true,
         "Расшифровки нет — нажмите «Расшифровка», чтобы сделать её на этой машине."},
        {std::nullopt, false, true, "Ни расшифровки, ни аудио."},
        {Kind::summary, false, true,
         "Этого вида ещё нет. Нажмите вкладку — расшифровка уйдёт облачной модели."},
        {Kind::notes, false, false,
         "Отправка в облако выключена в Настройках. Включите её там, чтобы делать заметки."},
    };
    for (const Case& c : cases) {
        // The cases share one folder name, so the audio of the first would otherwise still lie
        // there for the second, which expects none.
        std::filesystem::remove_all(root());
        auto folder = meeting("2026-03-05 16-00");
        if (c.audio) {
            audio(folder);
        }
        MeetingNotes::setCloudSetting(c.cloud);
        state().reload();
        state().kind.set(c.kind);
        auto host = showDetail();
        // The dump puts texts in quotes. Searching with the quotes matches the whole message, not
        // a piece of a longer one.
        EXPECT_THAT(platform::ui::dumpTree(node(*host, "meetings-empty-text")),
                    HasSubstr("\"" + c.text + "\""))
            << c.text;
        EXPECT_EQ(node(*host, "meetings-empty-text").frame().minX(),
                  node(*host, "meetings-result").frame().minX() + 14);
    }
}

TEST_F(MeetingReadingAreaTest, AHeaderOnlyTranscriptIsTextAndNotesWarnOfNamesTheTranscriptLacks) {
    auto folder = meeting("2026-03-05 16-00");
    // A heading and a date without a single spoken line still count as a transcript, so the empty
    // message stays away.
    document(folder, "transcript.md", "# Встреча\n_5 марта, 14:07_\n");
    state().reload();
    auto host = showDetail();
    EXPECT_EQ(host->find("meetings-empty-text"), nullptr);
    EXPECT_EQ(host->find("meetings-ungrounded"), nullptr);

    document(folder, "transcript.md", "**00:01 Я:** Анна принесёт отчёт\n");
    document(folder, "notes.md", "# Заметки\n\n- Анна и Зоя и Борис обсудили отчёт\n");
    state().reload();
    state().kind.set(Kind::notes);
    clock.runUntilIdle();
    // Анна is in the transcript and is left out. The other two are listed alphabetically, although
    // the notes mention Зоя before Борис.
    EXPECT_THAT(platform::ui::dumpTree(node(*host, "meetings-ungrounded")),
                HasSubstr("\"Нет в расшифровке: Борис, Зоя\""));

    // The notes' own corrected line vouches for a name.
    document(folder, "notes.md", "# Заметки\n\n- Анна и Зоя обсудили отчёт\n\nИСПРАВЛЕНО: Зоя\n");
    // The notes were rewritten while their tab was selected, and there is no reload here. The
    // state drops the text it holds for the folder, and the kind goes away and back, as setting
    // notes over notes would be no change.
    state().forgetSearchText(folder.url.filename().string());
    state().kind.set(std::nullopt);
    state().kind.set(Kind::notes);
    clock.runUntilIdle();
    EXPECT_EQ(host->find("meetings-ungrounded"), nullptr);
}

TEST_F(MeetingReadingAreaTest, TheAboutLineCountsEchoFromATenthAndVoicesFromTwo) {
    auto folder = meeting("2026-03-05 16-00", {.voices = {{"voice 1", 3}}});
    state().reload();
    auto row = *state().selectedRow();
    // The share is compared before rounding: 0.099 would round to 10% but is under a tenth, so no
    // echo is named. The single voice adds no count either. The meta is edited in memory because
    // aboutLine() needs nothing but a pointer to it.
    row.meta->echoShare = 0.099;
    EXPECT_EQ(MeetingResultPane::aboutLine(row.meta ? &*row.meta : nullptr).resolved(), "О записи");
    row.meta->echoShare = 0.1;
    row.meta->voices = {{"voice 1", 3}, {"voice 2", 2}, {"voice 3", 1}};
    EXPECT_EQ(MeetingResultPane::aboutLine(row.meta ? &*row.meta : nullptr).resolved(),
              "О записи · эхо 10% · голосов: 3");
}

// Adds nothing to the fixture; it gives the panel's tests a suite name of their own.
class MeetingSpeakersPanelTest : public MeetingReadingAreaTest {};

TEST_F(MeetingSpeakersPanelTest, VoicesAreListedLongestFirstAndEqualTimesByLabel) {
    // Stored in an order that is neither by time nor by label, so the expected list can only come
    // from sorting: 9 first, then the two fives by label.
    transcribed({.voices = {{"voice 2", 5}, {"voice 1", 5}, {"voice 3", 9}}});
    EXPECT_EQ(MeetingSpeakersPanel::orderedVoices(*state().selectedRow()),
              (Voices{{"voice 3", 9}, {"voice 1", 5}, {"voice 2", 5}}));
    auto host = openPanel(900);
    auto y = [&](const char* key) { return node(*host, std::string("meetings-name-") + key).frame().minY(); };
    EXPECT_LT(y("voice 3"), y("voice 1"));
    EXPECT_LT(y("voice 1"), y("voice 2"));
    EXPECT_THAT(host->dump(), HasSubstr("\"· с именем 0 из 3\""));
    // The badge shows the label's number in that voice's colour.
    auto badge = platform::ui::dumpTree(node(*host, "meetings-badge-voice 3"));
    EXPECT_THAT(badge, HasSubstr("\"3\""));
    EXPECT_THAT(
        badge,
        HasSubstr("fg=" +
                  SpeakerPalettes::color(2, false).resolve(platform::ui::ColorScheme::light, {}).hex()));
}

TEST_F(MeetingSpeakersPanelTest, OneVoiceOrNoneNamesTheOtherSide) {
    transcribed({.voices = {{"voice 1", 5}}});
    auto host = openPanel(900);
    EXPECT_THAT(host->dump(), HasSubstr("\"· с именем 0 из 1\""));
    // With a single voice the row has an empty key, so its identifiers end at the dash. The badge
    // shows 1 in the palette's first colour, index 0.
    auto badge = platform::ui::dumpTree(node(*host, "meetings-badge-"));
    EXPECT_THAT(badge, HasSubstr("\"1\""));
    EXPECT_THAT(
        badge,
        HasSubstr("fg=" +
                  SpeakerPalettes::color(0, false).resolve(platform::ui::ColorScheme::light, {}).hex()));
    click(*host, "meetings-name-");
    typeText("Anna");
    desktop.inputEvents().tapKey(platform::KeyCode::returnKey);
    clock.runUntilIdle();
    // The name goes to otherName here, not to voiceNames under the label "voice 1".
    EXPECT_EQ(MeetingStore::readMeta(state().selectedRow()->folder)->otherName, "Anna");
    EXPECT_THAT(host->dump(), HasSubstr("\"· с именем 1 из 1\""));
}

TEST_F(MeetingSpeakersPanelTest, ANameTypedIsStoredWhenTheFocusMovesAndTheGuessGoesOnceTyped) {
    auto folder = transcribed({.voices = {{"voice 1", 9}, {"voice 2", 5}}});
    MeetingStore::updateMeta(folder, [](MeetingStore::Meta& meta) {
        meta.recognisedVoices = {{"voice 2", "Boris"}};
    });
    state().reload();
    auto host = openPanel(900);
    EXPECT_NE(host->find("meetings-guess-voice 2"), nullptr);
    EXPECT_EQ(host->find("meetings-candidates-voice 1"), nullptr); // no candidates
    click(*host, "meetings-name-voice 1");
    typeText("Anna");
    // Clicking the second field takes the focus from the first, and that stores Anna. Voice 2 gets
    // no entry, as its guess was neither taken nor typed over.
    click(*host, "meetings-name-voice 2");
    EXPECT_EQ(MeetingStore::readMeta(folder)->voiceNames,
              (std::map<std::string, std::string>{{"voice 1", "Anna"}}));
    // One letter is enough to remove the guess, before the name is stored.
    typeText("B");
    EXPECT_EQ(host->find("meetings-guess-voice 2"), nullptr);
    // Names changed after the transcript: the note offers the redo, which transcribes again.
    EXPECT_THAT(host->dump(), Not(HasSubstr("meetings-names-apply"))); // no audio
    // The redo needs a recording to work from, so the button appears once there is audio and the
    // folder is reloaded.
    audio(folder);
    state().reload();
    clock.runUntilIdle();
    click(*host, "meetings-names-apply");
    EXPECT_EQ(transcriptions, 1);
}

// In the narrow card, beside a list of candidates, the guess keeps a line of its own under the name
// field and shows the whole name.
TEST_F(MeetingSpeakersPanelTest, AGuessShowsTheWholeNameOnALineUnderTheField) {
    auto folder = transcribed({.voices = {{"voice 1", 9}, {"voice 2", 5}}});
    MeetingStore::updateMeta(folder, [](MeetingStore::Meta& meta) {
        meta.recognisedVoices = {{"voice 2", "Boris Orlov-Kuznetsov"}};
        meta.nameCandidates = {"Anna Peters"};
    });
    state().reload();
    // One point under the limit, so the panel is the narrow card.
    auto host = openPanel(611);
    const std::string guess = platform::ui::dumpTree(node(*host, "meetings-guess-voice 2"));
    EXPECT_THAT(guess, HasSubstr("Boris Orlov-Kuznetsov"));
    // A text cut short carries "shown=" in the dump, so its absence means nothing was cut.
    EXPECT_THAT(guess, Not(HasSubstr("shown="))) << "the name whole";
    EXPECT_GE(node(*host, "meetings-guess-voice 2").frame().minY(),
              node(*host, "meetings-name-voice 2").frame().maxY());
}

TEST_F(MeetingSpeakersPanelTest, AGuessOrACandidateIsTakenAndStoredAtOnce) {
    auto folder = transcribed({.voices = {{"voice 1", 9}, {"voice 2", 5}}});
    MeetingStore::updateMeta(folder, [](MeetingStore::Meta& meta) {
        meta.recognisedVoices = {{"voice 2", "Борис"}};
        meta.nameCandidates = {"Анна Петрова", "Иван Сидоров"};
    });
    state().reload();
    auto host = openPanel(900);
    click(*host, "meetings-guess-voice 2");
    // The choice is lined up before the click, because the menu opens during the click that
    // follows.
    chooseInNextMenu("Иван Сидоров");
    click(*host, "meetings-candidates-voice 1");
    EXPECT_EQ(MeetingStore::readMeta(folder)->voiceNames,
              (std::map<std::string, std::string>{{"voice 1", "Иван Сидоров"}, {"voice 2", "Борис"}}));
    EXPECT_EQ(host->find("meetings-guess-voice 2"), nullptr);
    EXPECT_THAT(host->dump(), HasSubstr("\"· с именем 2 из 2\""));

    // While work is going on the candidates are disabled, but the panel can still be closed.
    state().busy.set(InterfaceText::verbatim("Расшифровываю…"));
    clock.runUntilIdle();
    EXPECT_THAT(platform::ui::dumpTree(node(*host, "meetings-candidates-voice 1")), HasSubstr("disabled"));
    click(*host, "meetings-speakers-close");
    EXPECT_FALSE(state().speakersOpen().get());
}

} // namespace
} // namespace marlet
