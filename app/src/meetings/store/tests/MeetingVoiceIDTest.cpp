/*
 * Checks how remembered voices are scored, matched to speakers, stored in voiceprints.json and
 * recovered when that file is damaged or written by another program. The fixture switches the
 * feature on for each test, and the tests then read results back through load, from the file's
 * bytes and from the log. Time comes from the fixture's clock, so a change that waits for the file
 * to settle runs on another thread while the test moves the clock. The last test drives a shared
 * table of writer scenarios through an adapter that maps names to voices and numbers to meetings.
 * Old label lists in a meeting's record are covered too.
 */
#include "meetings/store/MeetingVoiceID.hpp"

#include "meetings/store/MeetingMeta.hpp"
#include "meetings/store/tests/MeetingStoreFixture.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "tests/support/AppLog.hpp"
#include "tests/support/FileMode.hpp"
#include "tests/support/OffTheMainThread.hpp"
#include "tests/support/OrdinaryFileAccess.hpp"
#include "tests/support/WriterTable.hpp"

#include <cmath>
#include <gmock/gmock.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using MeetingVoiceID::Match;
using MeetingVoiceID::Print;
using ::testing::ElementsAre;
using testing::MeetingStoreTest;

// A unit vector at `similarity` (cosine) from (1, 0).
std::vector<double> unitAt(double similarity) {
    // The dot product with (1, 0) is the first component, and the second makes the length 1. The
    // argument must stay within -1 to 1, or the root is of a negative number and gives NaN.
    return {similarity, std::sqrt(1 - similarity * similarity)};
}

class MeetingVoiceIDTest : public MeetingStoreTest {
protected:
    // Remembering stores nothing while this setting is off, so it has to be on before a test body
    // runs.
    MeetingVoiceIDTest() { (void)platform::Defaults::standard().set(MeetingVoiceID::enabledKey, true); }
    // Reads the file anew through load and keeps its order, which the tests rely on: a new voice
    // comes last.
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& print : MeetingVoiceID::load()) {
            result.push_back(print.name);
        }
        return result;
    }
};

// Each row has at most one print, so only the threshold and the unusable inputs decide here; the
// lead over a second print has its own test below.
TEST_F(MeetingVoiceIDTest, TheBestPrintMustPassTheThresholdAndLeadTheNext) {
    struct Case {
        std::string name;
        std::vector<double> voice;
        std::vector<Print> prints;
        std::optional<Match> best;
    } cases[] = {
        {"alone at 0.82", unitAt(0.82), {{"Anna", {1, 0}, {}, "m"}}, Match{"Anna", 0.82}},
        {"below the threshold", unitAt(0.69), {{"Anna", {1, 0}, {}, "m"}}, std::nullopt},
        {"another length scores 0", unitAt(0.9), {{"Anna", {1, 0, 0}, {}, "m"}}, std::nullopt},
        {"no prints", unitAt(0.9), {}, std::nullopt},
        {"no embedding", {}, {{"Anna", {1, 0}, {}, "m"}}, std::nullopt},
    };
    for (const auto& c : cases) {
        auto best = MeetingVoiceID::best(c.voice, c.prints, MeetingVoiceID::threshold);
        // Stops the test on a mismatch, because the checks below dereference c.best whenever best
        // has a value.
        ASSERT_EQ(best.has_value(), c.best.has_value()) << c.name;
        if (best) {
            EXPECT_EQ(best->name, c.best->name) << c.name;
            EXPECT_NEAR(best->similarity, c.best->similarity, 1e-9) << c.name;
        }
    }
}

TEST_F(MeetingVoiceIDTest, TheLeadDecidesBetweenTwoClosePrints) {
    // The voice (1, 0) scores 0.82 on Anna, on one side of it, and 0.75 or 0.70 on Boris, on the other.
    auto otherSide = [](double score) { return std::vector<double>{score, -std::sqrt(1 - score * score)}; };
    // Anna leads by 0.82 - 0.75 = 0.07 here and by 0.82 - 0.70 = 0.12 in the next list. Both of
    // her scores pass 0.7, so only the lead can make the two results differ.
    std::vector<Print> close{{"Anna", unitAt(0.82), {}, "m"}, {"Boris", otherSide(0.75), {}, "m"}};
    std::vector<Print> apart{{"Anna", unitAt(0.82), {}, "m"}, {"Boris", otherSide(0.70), {}, "m"}};
    // Confirms that the mirrored vector really scores 0.75, since the refusal below means
    // something only with that score.
    EXPECT_NEAR(MeetingVoiceID::similarity({1, 0}, close[1].embedding), 0.75, 1e-9);
    EXPECT_FALSE(MeetingVoiceID::best({1, 0}, close, 0.7)) << "a lead of 0.07";
    auto named = MeetingVoiceID::best({1, 0}, apart, 0.7);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->name, "Anna");
    EXPECT_NEAR(named->similarity, 0.82, 1e-9);
    // A zero vector has no direction: a plain cosine would divide 0 by 0 and give NaN, which
    // equals nothing. The score must be exactly 0 whichever side is zero or empty.
    EXPECT_EQ(MeetingVoiceID::similarity({0, 0}, {0, 0}), 0);
    EXPECT_EQ(MeetingVoiceID::similarity({0, 0}, {1, 0}), 0) << "a silent embedding is like none";
    EXPECT_EQ(MeetingVoiceID::similarity({1, 0}, {0, 0}), 0);
    EXPECT_EQ(MeetingVoiceID::similarity({}, {}), 0);
}

TEST_F(MeetingVoiceIDTest, OneNamePerVoiceAndOneVoicePerName) {
    std::vector<Print> prints{{"Anna", {1, 0, 0}, {}, "m"}, {"Boris", {0, 1, 0}, {}, "m"}};
    // Speakers 1 and 2 both resemble Anna, with cosines of about 0.994 and 0.999, so the second
    // takes her name and the first gets none. Speaker 3 is at right angles to both prints and
    // scores 0, and Boris stays unused.
    auto matched = MeetingVoiceID::match(
        {{"Собеседник 1", {0.9, 0.1, 0}}, {"Собеседник 2", {0.99, 0.05, 0}}, {"Собеседник 3", {0, 0, 1}}},
        prints, 0.7);
    ASSERT_EQ(matched.size(), 1u);
    EXPECT_EQ(matched.at("Собеседник 2").name, "Anna") << "the higher score takes the name";
}

TEST_F(MeetingVoiceIDTest, RememberKeepsOnePrintPerVoiceAndPerName) {
    // The name is trimmed before it is stored, so this call and the next one concern the same
    // person.
    MeetingVoiceID::remember(" Анна\n", {1, 0}, "2026-03-05 14-07");
    MeetingVoiceID::remember("Анна", {1, 0}, "2026-03-06 10-00");
    EXPECT_THAT(names(), ElementsAre("Анна"));
    // Remembering a known name replaces its print, and the meeting is then the latest one.
    EXPECT_EQ(MeetingVoiceID::load()[0].meeting, "2026-03-06 10-00");
    EXPECT_TRUE(logLinesStarting("meeting/voices: «").empty()) << "the same name logs no merge";

    // This voice scores 0.75 against Анна's (1, 0), enough to count as the same voice under a new
    // name. The newer name wins and the older print goes.
    MeetingVoiceID::remember("Борис", unitAt(0.75), "m");
    EXPECT_THAT(names(), ElementsAre("Борис"));
    EXPECT_THAT(logLinesStarting("meeting/voices: «"),
                ElementsAre("meeting/voices: «Анна» and «Борис» - one voice, keeping «Борис»"));

    // Three numbers against the two of Борис: embeddings of different lengths score 0, so Clara is
    // added and not merged.
    MeetingVoiceID::remember("Clara", {0, 0, 1}, "m");
    // The voice is at right angles to Clara's, so only the name, compared without regard to case,
    // makes this a replacement. The new spelling is kept.
    MeetingVoiceID::remember("clara", {0, 1, 0}, "m");
    MeetingVoiceID::remember("Dan", {0, 0, 0, 1}, "m");
    EXPECT_THAT(names(), ElementsAre("Борис", "clara", "Dan"));
    EXPECT_EQ(logLinesStarting("meeting/voices: remembered").back(),
              "meeting/voices: remembered voice «Dan» (voiceprints total 3)");
    // The time is compared after a round trip through the file, so what is written must read back
    // to the same moment.
    EXPECT_EQ(MeetingVoiceID::load().back().added, clock.now());
    // Only the owner may read or write the voices.
    EXPECT_EQ(testing::modeOf(MeetingVoiceID::url()), 0600u);
    EXPECT_EQ(MeetingVoiceID::url(), root() / "voiceprints.json");
    // Pins the layout on disk: an indent of two spaces per level, and "added" as the first key of
    // an entry.
    EXPECT_THAT(readFile(MeetingVoiceID::url()), ::testing::HasSubstr(R"({
    "added": ")"));

    MeetingVoiceID::remember("  ", {1, 0}, "m");
    MeetingVoiceID::remember("Eve", {}, "m");
    (void)platform::Defaults::standard().remove(MeetingVoiceID::enabledKey);
    MeetingVoiceID::remember("Eve", {1, 1}, "m");
    EXPECT_EQ(names().size(), 3u) << "blank names, empty embeddings and the setting off store nothing";
}

// A file that does not read whole, or cannot be read at all, is kept aside before a new voice is
// written; the voices that did read are written beside it.
TEST_F(MeetingVoiceIDTest, AFileThatDoesNotReadIsKeptAsideAndItsGoodVoicesStay) {
    const std::string anna =
        R"({"name": "Anna", "embedding": [1, 0], "added": "2026-03-05T14:07:00Z", "meeting": "m"})";
    // Valid JSON, but without the meeting field, so this entry alone is dropped while Anna beside
    // it still loads.
    const std::string noMeeting = R"({"name": "Olga", "embedding": [1, 1], "added": "2026-03-05T14:07:00Z"})";
    // The byte 0xff occurs nowhere in UTF-8. The literal is not a raw one because the escape has
    // to be turned into that byte.
    const std::string notUtf8 = "{\"name\": \"\xff\", \"embedding\": [0, 1], \"added\": "
                                "\"2026-03-05T14:07:00Z\", \"meeting\": \"m\"}";
    struct Case {
        std::string name;
        std::string file;
        // The permissions given to the file before it is loaded; 0 lets nobody read it.
        unsigned mode;
        std::vector<std::string> loaded; // before the change
        std::string line;
    };
    const Case cases[] = {
        {"one entry without its meeting",
         "[" + anna + "," + noMeeting + "]",
         0600,
         {"Anna"},
         "⚠ meeting/voices: voiceprints.json does not read - kept as voiceprints.corrupt-1.json, 1 voices "
         "read "
         "from it"},
        {"one entry with a byte that is not UTF-8",
         "[" + notUtf8 + "," + anna + "]",
         0600,
         {"Anna"},
         "⚠ meeting/voices: voiceprints.json does not read - kept as voiceprints.corrupt-1.json, 1 voices "
         "read "
         "from it"},
        {"no permission to read",
         "[" + anna + "]",
         0,
         {},
         "⚠ meeting/voices: voiceprints.json cannot be read (Permission denied) - kept as "
         "voiceprints.corrupt-1.json, 0 voices read from it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder, so the file set aside is numbered 1 every time.
        fs::remove_all(root());
        fs::create_directories(root());
        writeFile(root() / "voiceprints.json", c.file);
        // Set after the contents are written, since a file with mode 0 could not be opened for
        // writing.
        fs::permissions(root() / "voiceprints.json", fs::perms(c.mode));
        testing::OrdinaryFileAccess ordinary;
        EXPECT_EQ(names(), c.loaded);
        // The log carries over between cases and the first two expect the same line, so the check
        // is for one more line and not for exactly one.
        const long before = logCount(c.line);
        // As transcription remembers a voice: off the main thread, where it waits for the file to settle.
        ASSERT_TRUE(testing::runOffTheMainThread(clock, [] {
            // Boris is at right angles to Anna's (1, 0), so the two do not merge and her print
            // must still be there afterwards.
            MeetingVoiceID::remember("Boris", {0, 1}, "m");
        }));
        // In the last case the file began with mode 0, and its contents must be readable for the
        // comparison below.
        fs::permissions(root() / "voiceprints.corrupt-1.json", fs::perms(0600));
        EXPECT_EQ(readFile(root() / "voiceprints.corrupt-1.json"), c.file);
        EXPECT_EQ(logCount(c.line), before + 1);
        // Voices that did read keep their places and the new one follows: Anna, Boris in the first
        // two cases, Boris alone in the last.
        std::vector<std::string> now = c.loaded;
        now.push_back("Boris");
        EXPECT_EQ(names(), now);
        MeetingVoiceID::remember("Clara", {1, 1}, "m");
        EXPECT_FALSE(fs::exists(root() / "voiceprints.corrupt-2.json"))
            << "a file that reads is written over";
    }
}

TEST_F(MeetingVoiceIDTest, TheFolderComesFromTheEnvironmentWithTheHomeForATilde) {
    platform::Environment::current().set("MARLET_VOICEPRINTS", "~/vp");
    EXPECT_EQ(MeetingVoiceID::url(), home() / "vp/voiceprints.json");
    MeetingVoiceID::remember("Anna", {1, 0}, "m");
    // The test never creates this folder; remembering a voice does, open to its owner only.
    EXPECT_TRUE(fs::exists(home() / "vp/voiceprints.json"));
    EXPECT_EQ(testing::modeOf(home() / "vp"), 0700u);
    platform::Environment::current().set("MARLET_VOICEPRINTS", "");
    EXPECT_EQ(MeetingVoiceID::url(), fs::path("voiceprints.json")) << "an empty value is not absent";
}

TEST(MeetingVoiceIDLegacy, OldLabelListsParseIntoVoiceNames) {
    using Names = std::map<std::string, std::string>;
    // An entry is a number, a dash and a name. The number may stand without the label, has to be
    // at least 1, and 12 is accepted while 21 is not. The name is the first word longer than one
    // letter, capitalised, so "А Борис" gives Борис and "Анна Петрова" gives Анна. When a number
    // repeats, the later entry wins.
    struct Case {
        std::string text;
        Names names;
    } cases[] = {
        {"Собеседник 1 - анна, Собеседник 2 - Борис", {{"Собеседник 1", "Анна"}, {"Собеседник 2", "Борис"}}},
        {"Анна, Борис", {}},
        {"1 - А, 2 - Борис", {{"Собеседник 2", "Борис"}}},
        {"1 - А Борис", {{"Собеседник 1", "Борис"}}},
        {"1 - Анна Петрова", {{"Собеседник 1", "Анна"}}},
        {"0 - Анна", {}},
        {"Собеседник 12 - Олег, 21 - Вера", {{"Собеседник 12", "Олег"}}},
        {"1 - анна, 1 - вера", {{"Собеседник 1", "Вера"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MeetingVoiceID::parseLegacyLabels(c.text, "Собеседник"), c.names) << c.text;
    }
}

TEST_F(MeetingVoiceIDTest, ARecordsOldLabelListBecomesItsVoiceNamesOnce) {
    MeetingStore::Folder folder{root() / "m"};
    fs::create_directories(folder.url);
    auto meta = MeetingStore::Meta::fresh(clock.now(), std::nullopt);
    // Speaker 2 is listed first on purpose: the parsed names and the log line come out in the
    // order of the labels, with speaker 1 first.
    meta.otherName = "Собеседник 2 - Борис, Собеседник 1 - анна";
    MeetingStore::writeMeta(meta, folder);
    auto names = MeetingVoiceID::voiceNamesFromLegacyLabels(folder, "Собеседник");
    std::map<std::string, std::string> expected{{"Собеседник 1", "Анна"}, {"Собеседник 2", "Борис"}};
    EXPECT_EQ(names, expected);
    // The names are not only returned but also saved to the record, which is what makes the next
    // call find nothing to do.
    EXPECT_EQ(MeetingStore::readMeta(folder)->voiceNames, expected);
    EXPECT_THAT(
        logLinesStarting("meeting/voices: legacy"),
        ElementsAre("meeting/voices: legacy labels «Собеседник 2 - Борис, Собеседник 1 - анна» parsed into "
                    "voice names - Собеседник 1 = Анна, Собеседник 2 = Борис"));
    EXPECT_TRUE(MeetingVoiceID::voiceNamesFromLegacyLabels(folder, "Собеседник").empty())
        << "names already there";

    // This local copy never received the parsed names, so writing it clears them from the record.
    // The next call therefore stops at a text without numbered labels, not at names already there.
    meta.otherName = "Анна и Борис";
    MeetingStore::writeMeta(meta, folder);
    // Compared as bytes, so even a rewrite that changes only the formatting would fail.
    std::string before = readFile(folder.url / "meta.json");
    EXPECT_TRUE(MeetingVoiceID::voiceNamesFromLegacyLabels(folder, "Собеседник").empty());
    EXPECT_EQ(readFile(folder.url / "meta.json"), before);
}

// The remembered voices as the writer table plays them: each named number a voice of its own (its
// embedding an axis of its own), the number its meeting. Transcription remembers off the main
// thread, where a change waits for the file to settle: a save runs on a thread of its own, which
// the table's clock lets finish.
class PrintsUnderWriters final : public testing::StoreUnderWriters {
public:
    PrintsUnderWriters(platform::ManualClock& clock, fs::path root) : clock_(clock), root_(std::move(root)) {}
    // The thread uses this object's members, so it has to end before they are destroyed.
    ~PrintsUnderWriters() override { finishSaving(); }

    fs::path file() const override { return root_ / "voiceprints.json"; }
    // Builds the file as another program would write it, with the same embeddings that save uses,
    // so a name means one voice whoever wrote it.
    std::string fileWith(const testing::StoredValues& values) const override {
        platform::Json list = platform::Json::array();
        for (const auto& [name, value] : values) {
            list.push_back(platform::Json{{"name", name},
                                          {"embedding", axisOf(name)},
                                          {"added", "2026-03-05T14:07:00Z"},
                                          {"meeting", std::to_string(value)}});
        }
        return platform::dumpJson(list, 2);
    }
    void clear() override {
        // A save still running could otherwise write into the folder after it has been emptied.
        finishSaving();
        fs::remove_all(root_);
        fs::remove_all(root_.parent_path() / ".elsewhere");
        fs::create_directories(root_);
        // Taken last because the log is not cleared, and the save just finished may have added a
        // line of its own.
        noticesBefore_ = told();
    }
    void launch() override { (void)MeetingVoiceID::load(); }
    // A voice is remembered off the main thread, waiting there for a file another program is
    // writing; one that does not read and cannot be set aside (a link of another user's) gets none.
    Kept save(const std::string& name, int value) override {
        // One save at a time: the emplace below would destroy a thread that is still held.
        finishSaving();
        const std::size_t refusedBefore = refusedLines();
        // Reset before the thread starts, or the previous save's true would pass for this one's.
        done_ = false;
        // The name and value are captured by copy, because save can return while the thread is
        // still waiting.
        saving_.emplace("remember", [this, name, value] {
            MeetingVoiceID::remember(name, axisOf(name), std::to_string(value));
            done_ = true;
        });
        clock_.runUntilIdle();
        // An unfinished save is held, whatever the log says. A finished one is refused if it added
        // a warning other than a file kept aside, and saved otherwise.
        return !done_ ? Kept::held : refusedLines() > refusedBefore ? Kept::refused : Kept::saved;
    }
    std::optional<int> held(const std::string& name) override {
        for (const auto& print : MeetingVoiceID::load()) {
            if (print.name == name) {
                // The meeting carries the table's number as text, so any other text here makes
                // stoi throw.
                return std::stoi(print.meeting);
            }
        }
        return std::nullopt;
    }
    bool readAgain() override {
        (void)MeetingVoiceID::load();
        return true;
    }
    std::optional<testing::StoredValues> stored() const override {
        // Reads the file without going through MeetingVoiceID, so the table sees what is on disk
        // and not what load makes of it. Anything but a JSON array gives no value.
        auto json = platform::parseJson(platform::Files::read(file(), 1 << 20).value_or(""));
        if (!json || !json->is_array()) {
            return std::nullopt;
        }
        testing::StoredValues values;
        for (const auto& print : *json) {
            values.emplace(print["name"].get<std::string>(), std::stoi(print["meeting"].get<std::string>()));
        }
        return values;
    }
    int notices() const override { return told() - noticesBefore_; }

private:
    // Gives each listed name an axis: "kept" becomes {0, 1, 0, 0}. Different axes score 0 against
    // each other, so remembering one never merges it with another. A name outside the list gets
    // all zeros and no voice of its own, so a new name in the table has to be added here.
    static std::vector<double> axisOf(const std::string& name) {
        const std::string names[] = {"earlier", "kept", "theirs", "mine"};
        std::vector<double> axis(std::size(names), 0);
        for (std::size_t i = 0; i < std::size(names); ++i) {
            axis[i] = names[i] == name ? 1 : 0;
        }
        return axis;
    }
    // Counts the warnings that are not about a file kept aside: three warnings, two of them "kept
    // as", give 1. The longer prefix matches a subset of the shorter one's lines, so the unsigned
    // subtraction cannot wrap.
    static std::size_t refusedLines() {
        return testing::AppLog::linesStarting("⚠ meeting/voices").size() -
               testing::AppLog::linesStarting("⚠ meeting/voices: voiceprints.json does not read - kept as")
                   .size();
    }
    // Unlike refusedLines, this counts each "does not read" line whatever its ending.
    static int told() {
        return static_cast<int>(
            testing::AppLog::linesStarting("⚠ meeting/voices: voiceprints.json does not read").size());
    }
    // Blocks until remember returns, so a waiting save must be able to finish. The reset makes a
    // second call do nothing.
    void finishSaving() {
        if (saving_) {
            saving_->join();
            saving_.reset();
        }
    }

    platform::ManualClock& clock_;
    const fs::path root_;
    // Holds a value from the start of a save until finishSaving, even if the save has already
    // ended.
    std::optional<platform::Thread> saving_;
    // Atomic because the saving thread sets it while the test's thread reads it.
    std::atomic<bool> done_ = false;
    int noticesBefore_ = 0;
};

// Another program writes the voiceprints file as transcription reads or remembers a voice: every
// voice of the person's and of the other program's stays; only garbage is set aside, told once.
TEST_F(MeetingVoiceIDTest, AFileWrittenByAnotherProgramLosesNoVoice) {
    PrintsUnderWriters prints(clock, root());
    testing::runWriterTable(prints, clock);
}

} // namespace
} // namespace marlet
