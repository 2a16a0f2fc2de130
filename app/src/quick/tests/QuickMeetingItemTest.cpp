/*
 * Checks how a meeting's folder, its optional record and the facts about it become the texts and
 * icon of a quick menu row, and which meetings are offered at all. The row tests hand made-up
 * records straight to QuickMeetingItem::make with a fixed start date, so nothing is read from
 * disk. The last test writes real folders and passes them through quickMeetingCandidates.
 */
#include "quick/QuickMeetingItem.hpp"

#include "common/AppLanguage.hpp"
#include "common/Localization.hpp"
#include "meetings/MeetingTranscriberText.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>
#include <limits>

namespace marlet {
namespace {

using MeetingFacts = QuickMeetingItem::Facts;

// The row's pieces as the spoken text joins them.
std::string spokenPieces(std::string pieces) {
    const std::string shown = " · ";
    // Ends because the replacement does not contain the separator: "a · b · c" becomes "a, b · c"
    // and then "a, b, c".
    for (std::size_t at; (at = pieces.find(shown)) != std::string::npos;) {
        pieces.replace(at, shown.size(), ", ");
    }
    return pieces;
}

class QuickMeetingItemTest : public testing::AppTest {
protected:
    // The expected texts below are Russian, so the language is stored before a test body makes an
    // item.
    QuickMeetingItemTest() { (void)AppLanguage::store("ru", platform::Defaults::standard()); }

    // Only builds a path under the test's home. A test that needs the directory has to create it.
    MeetingStore::Folder folder(const std::string& name) const {
        return MeetingStore::Folder{home() / "Meetings" / name};
    }
    // The length is written over a fresh record unchecked, so the tables can pass in negative,
    // infinite or not-a-number values.
    static MeetingStore::Meta meta(std::optional<std::string> app, double seconds) {
        MeetingStore::Meta m = MeetingStore::Meta::fresh(started, std::move(app));
        m.seconds = seconds;
        return m;
    }

    static constexpr platform::Date started{800000000.0};
};

TEST_F(QuickMeetingItemTest, AFolderWithoutItsRecordShowsItsName) {
    // Without a record there is no app, title or date: the folder's name takes the date's place,
    // and the title and source fall back to general words.
    const auto item = QuickMeetingItem::make(folder("2026-03-05 14-07"), std::nullopt, {}, started);
    EXPECT_EQ(item.id, "2026-03-05 14-07");
    EXPECT_EQ(item.title, "Встреча");
    EXPECT_EQ(item.context, "2026-03-05 14-07 · Приложение не определено");
    EXPECT_EQ(item.progress, "без аудио");
    EXPECT_EQ(item.detail, "2026-03-05 14-07 · Приложение не определено · без аудио");
    EXPECT_EQ(item.accessibilityText, "Встреча, 2026-03-05 14-07, Приложение не определено, без аудио");
    EXPECT_EQ(item.statusIcon, "text.document");
}

TEST_F(QuickMeetingItemTest, TheMarkAndDurationFollowTheMeetingsState) {
    // Expected durations come from the formatter itself, so the table checks which length is shown
    // and not how it is spelled.
    const std::string fiveMinutes = MeetingTranscriber::durationText(300);
    const std::string ninetySeconds = MeetingTranscriber::durationText(90);
    struct Case {
        const char* name;
        double seconds;
        MeetingFacts facts;
        platform::Date now;
        std::string progress;
        const char* icon;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Live wins over busy, and busy over transcribed, as the cases with several facts set show. A
    // live meeting ignores its stored 0 and counts from its start: now is started + 90, so 90
    // seconds are shown. With now at started - 30 the span is negative, so the duration is dropped
    // and the state stands alone. Zero, negative, infinite, not-a-number and 2147483647 second
    // lengths drop it in the same way.
    for (const auto& c : std::vector<Case>{
             {"transcribed",
              300,
              {.transcribed = true},
              started,
              fiveMinutes + " · Расшифровка",
              "checkmark.circle"},
             {"audio only",
              300,
              {.hasAudio = true},
              started,
              fiveMinutes + " · нет расшифровки",
              "text.document"},
             {"no audio", 300, {}, started, fiveMinutes + " · без аудио", "text.document"},
             {"being transcribed",
              300,
              {.transcribed = true, .busy = true},
              started,
              fiveMinutes + " · расшифровывается",
              "hourglass"},
             {"live counts from its start",
              0,
              {.transcribed = true, .live = true, .busy = true},
              started + 90,
              ninetySeconds + " · идёт запись",
              "record.circle"},
             {"live, started in the future", 0, {.live = true}, started - 30, "идёт запись", "record.circle"},
             {"zero length", 0, {}, started, "без аудио", "text.document"},
             {"negative length", -5, {}, started, "без аудио", "text.document"},
             {"infinite length", inf, {}, started, "без аудио", "text.document"},
             {"not-a-number length",
              std::numeric_limits<double>::quiet_NaN(),
              {},
              started,
              "без аудио",
              "text.document"},
             {"too long", 2147483647, {}, started, "без аудио", "text.document"},
         }) {
        SCOPED_TRACE(c.name);
        const auto item = QuickMeetingItem::make(folder("m"), meta("Zoom", c.seconds), c.facts, c.now);
        EXPECT_EQ(item.progress, c.progress);
        EXPECT_EQ(item.statusIcon, c.icon);
        EXPECT_EQ(item.detail, item.context + " · " + c.progress);
        // The record has no title, so the app's name serves as both title and source and is spoken
        // twice.
        EXPECT_EQ(item.accessibilityText,
                  "Zoom, " + MeetingTranscriber::dateText(started) + ", Zoom, " + spokenPieces(c.progress));
    }
}

TEST_F(QuickMeetingItemTest, NamesAreCleanedAndTheSourceNamesTheMicrophone) {
    struct Case {
        const char* name;
        std::optional<std::string> app, title;
        bool micOnly;
        const char* shownTitle;
        const char* source;
    };
    // Blanks at the ends are trimmed and runs of them shrink to one space, so a text of blanks
    // alone counts as missing. The title falls back to the app and then to the general word. The
    // microphone note follows the app's name, or replaces the source when there is no app.
    for (const auto& c : std::vector<Case>{
             {"blank title falls back to the app", " Zoom \t Meeting ", "   ", false, "Zoom Meeting",
              "Zoom Meeting"},
             {"a title", "Zoom", "Weekly  sync", false, "Weekly sync", "Zoom"},
             {"blank app and title", "  ", std::nullopt, false, "Встреча", "Приложение не определено"},
             {"microphone with an app", "Zoom", std::nullopt, true, "Zoom", "Zoom · Только микрофон"},
             {"microphone alone", std::nullopt, std::nullopt, true, "Встреча", "Только микрофон"},
         }) {
        SCOPED_TRACE(c.name);
        MeetingStore::Meta m = meta(c.app, 300);
        m.title = c.title;
        m.micOnly = c.micOnly;
        const auto item = QuickMeetingItem::make(folder("m"), m, {}, started);
        EXPECT_EQ(item.title, c.shownTitle);
        // The date comes before the source in the context, so only the ending is compared.
        EXPECT_THAT(item.context, ::testing::EndsWith(std::string(" · ") + c.source));
        EXPECT_EQ(item.accessibilityText, std::string(c.shownTitle) + ", " +
                                              MeetingTranscriber::dateText(started) + ", " + c.source + ", " +
                                              spokenPieces(item.progress));
    }
}

TEST_F(QuickMeetingItemTest, ShortMeetingsAreLeftOutExceptTheOneRecording) {
    std::vector<MeetingStore::Folder> folders;
    // A length of 0 is kept as unknown, while 4 seconds is short enough to be left out. The
    // 2-second meeting is shorter still and stays only while it is named as the one recording.
    for (const auto& [name, seconds] : std::vector<std::pair<std::string, double>>{
             {"long", 600}, {"short", 4}, {"recording", 2}, {"unknown", 0}}) {
        folders.push_back(folder(name));
        std::filesystem::create_directories(folders.back().url);
        MeetingStore::writeMeta(meta("Zoom", seconds), folders.back());
    }
    // This folder gets no record. It must still be offered, paired with an empty optional.
    folders.push_back(folder("no record"));
    std::filesystem::create_directories(folders.back().url);

    const auto candidates = quickMeetingCandidates(folders, "recording");
    std::vector<std::string> names;
    for (const auto& [f, m] : candidates) {
        names.push_back(f.name());
        EXPECT_EQ(m.has_value(), f.name() != "no record");
    }
    // The order of the given folders is kept.
    EXPECT_EQ(names, (std::vector<std::string>{"long", "recording", "unknown", "no record"}));
    // With no recording named, the 2-second meeting goes too, which leaves "long", "unknown" and
    // "no record".
    EXPECT_EQ(quickMeetingCandidates(folders, std::nullopt).size(), 3U);
}

} // namespace
} // namespace marlet
