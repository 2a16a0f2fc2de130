/*
 * Checks the Markdown text of a transcript and the small formatters it is built from: durations,
 * time stamps, dates and the length of a WAV file. The tests start from one common input, change
 * the fields that matter and look for the notes, title or turns that should follow. The last test
 * closes the circle: the text is parsed back into the same turns, and the check for short meetings
 * reads its final stamp. Expected phrases are matched literally, so a change of wording has to be
 * made here too.
 */
#include "meetings/MeetingTranscriptMarkdown.hpp"

#include "meetings/MeetingTranscriberText.hpp"
#include "meetings/store/MeetingStore.hpp"
#include "meetings/views/MeetingTranscript.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using MeetingTranscriber::Line;
using MeetingTranscriber::MarkdownInput;
using ::testing::HasSubstr;
using ::testing::Not;

class MeetingTranscriptMarkdownTest : public testing::AppTest {
protected:
    // A meeting begun at 14:07 UTC on 5 March 2026. No audio exists at these paths, so the length
    // shown comes from `seconds`: 125 s reads as 2 мин.
    MarkdownInput input() const {
        MarkdownInput in;
        in.started = platform::Date::fromUnix(1772719620);
        in.micURL = home() / "m/mic.wav";
        in.systemURL = home() / "m/system.wav";
        in.seconds = 125;
        in.farLabel = "Собеседник";
        return in;
    }
};

TEST_F(MeetingTranscriptMarkdownTest, DurationsAndStamps) {
    struct Case {
        double seconds;
        std::string text;
    } durations[] = {{25, "25 с"},  {29.9, "29 с"},   {45, "1 мин"},        {89, "1 мин"},
                     {90, "2 мин"}, {3540, "59 мин"}, {3570, "1 ч 00 мин"}, {3 * 3600 + 5 * 60, "3 ч 05 мин"},
                     {0, "0 с"}};
    for (const auto& c : durations) {
        EXPECT_EQ(MeetingTranscriber::durationText(c.seconds), c.text) << c.seconds;
    }
    // Stamps cut the fraction and never round up, so 59.9 s stays at 00:59. The hour appears from
    // 3600 s on, without padding: 3725 = 3600 + 2 × 60 + 5.
    struct Stamp {
        double seconds;
        std::string text;
    } stamps[] = {{0, "00:00"},      {59.9, "00:59"},   {61, "01:01"},
                  {3599.9, "59:59"}, {3600, "1:00:00"}, {3725, "1:02:05"}};
    for (const auto& c : stamps) {
        EXPECT_EQ(MeetingTranscriber::stampText(c.seconds), c.text) << c.seconds;
    }
}

// Only the year and the shape of the time are fixed, which leaves the time zone and the order of
// the date's parts open.
TEST_F(MeetingTranscriptMarkdownTest, TheDateIsALongDateWithItsTime) {
    auto text = MeetingTranscriber::dateText(platform::Date::fromUnix(1772719620));
    EXPECT_THAT(text, HasSubstr("2026"));
    EXPECT_THAT(text, ::testing::ContainsRegex("[0-9]+:[0-9][0-9]"));
    EXPECT_NE(text, MeetingTranscriber::dateText(platform::Date::fromUnix(1772719620 + 86400 * 40)));
}

// The length is (bytes − 44) / 2 whole frames over 16000. For 32045 bytes the odd last byte is
// dropped and 1 s remains. Sizes below 44 must give 0, because the subtraction would wrap round in
// an unsigned type.
TEST_F(MeetingTranscriptMarkdownTest, AWavFileCountsItsWholeFramesAfterTheHeader) {
    struct Case {
        std::uintmax_t bytes;
        double seconds;
    } cases[] = {{0, 0},     {40, 0},    {44, 0},       {45, 0}, {46, 1.0 / 16000},
                 {32044, 1}, {32045, 1}, {64044 + 1, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(MeetingTranscriber::wavSecondsOfSize(c.bytes), c.seconds) << c.bytes;
    }
    EXPECT_EQ(MeetingTranscriber::wavSeconds(home() / "missing.wav"), 0);
}

TEST_F(MeetingTranscriptMarkdownTest, TheNotesFollowTheRecordAndTheRun) {
    // A share of 0.099 would also round to 10%, so the first two cases show that the limit applies
    // to the share itself and not to the printed percentage.
    struct Case {
        std::string name;
        double echoShare;
        bool micOnly;
        std::vector<std::string> present, absent;
    } cases[] = {
        {"echo under a tenth", 0.099, false, {"Отметки о том"}, {"Микрофон слышал"}},
        {"echo of a tenth",
         0.1,
         false,
         {"> Микрофон слышал колонки: 10% ваших слов оказались эхом собеседника и убраны. Убавьте"},
         {}},
        {"microphone only", 0, true, {"нет.\n\n> Запись велась только с микрофона"}, {}},
    };
    for (const auto& c : cases) {
        auto in = input();
        in.echoShare = c.echoShare;
        // An absent system path is what marks a recording as made with the microphone only.
        if (c.micOnly) {
            in.systemURL.reset();
        }
        auto text = MeetingTranscriber::markdown(in);
        for (const auto& part : c.present) {
            EXPECT_THAT(text, HasSubstr(part)) << c.name;
        }
        for (const auto& part : c.absent) {
            EXPECT_THAT(text, Not(HasSubstr(part))) << c.name;
        }
        // Without a meta the title falls back to a general one; the next test gets its title from
        // the meta.
        EXPECT_THAT(text, ::testing::StartsWith("# Встреча\n\n_")) << c.name;
        EXPECT_THAT(text, HasSubstr(" · 2 мин_\n\n")) << c.name;
    }
}

TEST_F(MeetingTranscriptMarkdownTest, VoicesNeedTwoNamesBesideThePlainLabel) {
    auto in = input();
    in.meta = MeetingStore::Meta::fresh(platform::Date::fromUnix(1772719620), "Zoom");
    in.meta->recognisedVoices = {{"voice 2", "Clara"}, {"voice 1", "Boris"}};
    // Names are given word by word. Boris twice and the plain label make one distinct name, too
    // few for the note about separate voices, though the recognised names are still listed.
    in.farWordNames = std::vector<std::string>{"Boris", "Boris", "Собеседник"};
    auto one = MeetingTranscriber::markdown(in);
    EXPECT_THAT(one, Not(HasSubstr("разделена по голосам")));
    EXPECT_THAT(one, HasSubstr("> Узнаны по голосу с прошлых встреч: Boris, Clara."));
    EXPECT_THAT(one, ::testing::StartsWith("# Zoom\n\n"));

    // Two names now stand beside the label, and one word of three has no name, hence 33%.
    in.farWordNames = std::vector<std::string>{"Boris", "Clara", "Собеседник"};
    EXPECT_THAT(MeetingTranscriber::markdown(in),
                HasSubstr("разделена по голосам: 2. Имена узнаны по голосу с прошлых встреч, владелец их не "
                          "подтверждал. Реплики без имени (33% слов)"));
    // A name set by the owner replaces the remark that nobody confirmed the names.
    in.meta->voiceNames = {{"voice 1", "Boris"}};
    // Candidates keep the order they were given in: Zed stays before Anna.
    in.meta->nameCandidates = {"Zed", "Anna"};
    auto named = MeetingTranscriber::markdown(in);
    EXPECT_THAT(named, HasSubstr("Имена голосам проставил владелец"));
    EXPECT_THAT(named, HasSubstr("> В окне звонка были: Zed, Anna. Имена у реплик стоят"));
}

TEST_F(MeetingTranscriptMarkdownTest, TheTextReadsBackAsTheSameTurnsAndTheShortTestFindsItsLastStamp) {
    auto in = input();
    // A length of 0 makes the text fall back on the microphone file, which does not exist yet.
    in.seconds = 0;
    // The second line carries an inserted remark with its own speaker label; parsing must keep it
    // inside that turn and still find three turns.
    in.lines = {Line{3, "Вы", "Добрый день"}, Line{65.5, "Собеседник", "Здравствуйте ↳ Вы: да"},
                Line{3725, "Голос 2", "Итак"}};
    in.unreliableSeams = 2;
    auto text = MeetingTranscriber::markdown(in);
    EXPECT_THAT(
        text, ::testing::EndsWith("**1:02:05 Голос 2:** Итак\n\n\n---\n\n_Ненадёжных швов между окнами: 2. В "
                                  "этих местах текст мог потерять слово._\n"));
    auto document = MeetingTranscript::parse(MeetingTranscript::stripTitle(text));
    ASSERT_EQ(document.turns.size(), 3u);
    for (std::size_t i = 0; i < in.lines.size(); ++i) {
        EXPECT_EQ(document.turns[i].stamp, MeetingTranscriber::stampText(in.lines[i].start));
        EXPECT_EQ(document.turns[i].speaker, in.lines[i].speaker);
        EXPECT_EQ(document.turns[i].text, in.lines[i].text);
    }
    EXPECT_EQ(document.notes.size(), 1u);
    // The closing remark comes back apart from the turns, without the rule drawn above it.
    EXPECT_EQ(document.tail, "_Ненадёжных швов между окнами: 2. В этих местах текст мог потерять слово._");
    EXPECT_THAT(text, HasSubstr(" · 0 с_")) << "no length anywhere: the missing microphone file gives 0";

    MeetingStore::Folder folder{home() / "m"};
    fs::create_directories(folder.url);
    // The temporary stream closes at the end of its statement, so the whole text is on disk before
    // isShort reads the folder.
    std::ofstream(folder.transcriptURL()) << text;
    std::ofstream(folder.micURL()) << std::string(44 + 32000, '\0');
    EXPECT_FALSE(MeetingStore::isShort(folder, nullptr, false))
        << "the last stamp, 1:02:05, raises 1 s of audio";
}

} // namespace
} // namespace marlet
