/*
 * Checks the finished text of the diagnostic report, from rendering given sections to a complete
 * report asked for in the background. The render tests hand in sections and log lines directly and
 * look at headers, filters and the size limit. The make tests set up a Mac with its own names, a
 * mounted volume, a meeting folder and a running app, plant these details in the log and look for
 * them in the result. Two of them write through the app's own log with dictated text switched on,
 * then remove the setting, so the report itself has to keep the words out.
 */
#include "feedback/FeedbackDiagnosticReportText.hpp"

#include "common/Log.hpp"
#include "feedback/FeedbackDiagnosticReportGathering.hpp"
#include "feedback/tests/FeedbackBundleFixture.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/Thread.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/TestFiles.hpp"

#include <fstream>
#include <gmock/gmock.h>
#include <thread>

namespace marlet {
namespace {

namespace Report = FeedbackDiagnosticReport;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using Lines = std::vector<std::string>;

// A line break at the very end adds no empty line, so the number of lines equals the number of
// line breaks in a report that ends with one.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Renders exactly the sections and log lines given, without gathering the Mac's state or reading a
// log file, so a test knows the full content beforehand.
std::string rendered(const Report::LogTail& tail, const std::vector<Report::Section>& sections = {}) {
    FeedbackLogSanitizer::Context context;
    context.homeDirectory = "";
    FeedbackLogSanitizer sanitizer(std::move(context));
    return Report::render(sections, tail, sanitizer);
}

TEST(FeedbackDiagnosticReportRenderTest, SectionsPassTheirFiltersAndTheLogFitsFromTheNewestLineBack) {
    // The names carry characters that the filter drops: "audio!" is shown as "audio" and "default
    // input" as "defaultinput". A section without fields still gets its line.
    const std::vector<Report::Section> sections = {
        {"audio!", {{"default input", "Anna’s AirPods"}, {"count", ""}}}, {"empty", {}}};
    const auto text =
        rendered(Report::LogTail{Report::LogTail::Kind::lines, Lines(300, "short line")}, sections);
    const auto lines = linesOf(text);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Marlet diagnostic report v1 - personal data replaced on this Mac");
    EXPECT_EQ(lines[1], "audio: defaultinput=<redacted> count=-");
    EXPECT_EQ(lines[2], "empty: ");
    EXPECT_EQ(lines[3], "log: last 300 lines of marlet.log, sanitized");
    EXPECT_EQ(lines[4], "--- log ---");
    // The title, two sections, the log header and the marker make five lines, and the 300 log
    // lines follow.
    EXPECT_EQ(lines.size(), 305u);
    EXPECT_TRUE(text.ends_with("short line\n"));

    Lines long_;
    // Each line is a little over 300 bytes, about 92 KB in all, well above the 40 KB that a report
    // may have. The number at the front tells later which lines were kept.
    for (int i = 0; i < 300; ++i) {
        std::string words;
        for (int w = 0; w < 60; ++w) {
            words += " word";
        }
        long_.push_back("line " + std::to_string(i) + words);
    }
    const auto trimmed = rendered(Report::LogTail{Report::LogTail::Kind::lines, long_});
    const auto trimmedLines = linesOf(trimmed);
    EXPECT_LE(trimmed.size(), Report::maxBytes);
    // Three lines are not log lines: the title, the log header and the marker. The header must
    // state the same count as the lines that really follow.
    const std::size_t shown = trimmedLines.size() - 3;
    EXPECT_EQ(trimmedLines[1], "log: newest " + std::to_string(shown) +
                                   " of 300 lines of marlet.log, sanitized, trimmed to 40 KB");
    EXPECT_THAT(trimmedLines[3], StartsWith("line " + std::to_string(300 - shown) + " "));
    EXPECT_THAT(trimmedLines.back(), StartsWith("line 299 "));
    // The budget leaves room for the trimmed header: one more line would not have fitted.
    EXPECT_GT(trimmed.size() + long_[0].size() + 1 + 96, Report::maxBytes - 1);
}

TEST(FeedbackDiagnosticReportRenderTest, ANewestLineLongerThanTheBudgetShowsNoLineAtAll) {
    // The newest line alone is over the limit, so none is taken. "old" would fit, but showing it
    // would hide that a newer line is missing, and the header says 0 of 2 instead.
    const auto text =
        rendered(Report::LogTail{Report::LogTail::Kind::lines, {"old", std::string(50000, 'y')}});
    EXPECT_EQ(linesOf(text),
              (Lines{"Marlet diagnostic report v1 - personal data replaced on this Mac",
                     "log: newest 0 of 2 lines of marlet.log, sanitized, trimmed to 40 KB", "--- log ---"}));
    // A log that was read but has no lines keeps the normal header with a count of zero. The two
    // other kinds end the report with a single line that gives the reason, without the marker.
    EXPECT_EQ(linesOf(rendered(Report::LogTail{Report::LogTail::Kind::lines, {}})).at(1),
              "log: last 0 lines of marlet.log, sanitized");
    EXPECT_EQ(linesOf(rendered(Report::LogTail{Report::LogTail::Kind::unavailable, {}})).back(),
              "log: unavailable");
    EXPECT_EQ(
        linesOf(rendered(Report::LogTail{Report::LogTail::Kind::omittedUserText, {}})).back(),
        "log: omitted - dictated-text logging is on in Settings, so the log may hold the person's words");
}

class FeedbackDiagnosticReportMakeTest : public testing::AppTest {
protected:
    FeedbackDiagnosticReportMakeTest() {
        platform::Environment::current().set("MARLET_SYSTEM_ROOT", (home() / "system").string());
        std::filesystem::create_directories(home() / "system/proc");
        // A mounts table writes a space inside a name as \040, so the volume is "Backup Disk".
        // Unless this is decoded, the name in the table would not match the one in the log.
        std::ofstream(home() / "system/proc/mounts") << "/dev/disk4s1 /Volumes/Backup\\040Disk apfs rw 0 0\n";
        desktop.systemNames().script({"Anna’s Mac Studio", "Annas-Studio", "Anna Berg", "annab"});
        // The folder name is the detail here: it is the title of a meeting, and a log line that
        // repeats it must lose it.
        std::filesystem::create_directories(home() / "Meetings/2026-03-01 10-00 Budget review");
        Report::Readings readings;
        readings.meetingsRoot = home() / "Meetings";
        // Captures a copy, because the readings are local to this constructor and the reader is
        // called long after it has returned.
        Report::setReadingsReader([readings] { return readings; });
        // The Electron framework folder inside the bundle is what lets the report describe the app
        // as "app#1(electron)" in place of its name.
        const auto electron =
            testing::makeBundle(home() / "Apps/Chatter.app", platform::Json{{"CFBundleName", "Chatter"}},
                                {"Contents/Frameworks/Electron Framework.framework/"});
        platform::StandInApp::Profile chat;
        chat.bundleIdentifier = "com.maker.chatter";
        chat.localizedName = "Chatter";
        chat.bundlePath = electron.string();
        desktop.workspace().launch(chat, false);
    }

    // Goes past the app's log writer and replaces the file byte for byte, so a test can plant
    // lines and stray bytes that the writer would not produce.
    void writeLog(const std::string& text) const {
        std::filesystem::create_directories(std::filesystem::path(Log::filePath()).parent_path());
        std::ofstream(Log::filePath(), std::ios::binary | std::ios::trunc) << text;
    }

    // The report, asked for from a thread of its own, as the preview does.
    std::string report() {
        std::optional<std::string> text;
        bool onMain = false;
        // The main thread waits in join while the request is made, so make has to return without
        // needing the main thread. The completion is then run by the loop below, on the same
        // thread that reads the two variables, and they need no lock.
        std::thread asker([&] {
            Report::make([&](std::string made) {
                onMain = platform::Thread::isMainThread();
                text = std::move(made);
            });
        });
        asker.join();
        EXPECT_TRUE(testing::runMainUntil([&] { return text.has_value(); }));
        EXPECT_TRUE(onMain) << "the completion runs on the main thread";
        // If no report arrived, the check above has failed already, and the empty text lets the
        // test go on without reading an empty optional.
        return text.value_or("");
    }
};

// A list of details that must go and a list of similar texts that must stay are checked on the
// same report, so a sanitizer that removes too much fails as well as one that removes too little.
TEST_F(FeedbackDiagnosticReportMakeTest, AReportFromABackgroundThreadLeavesNoPlantedDetail) {
    const std::string homePath = home().string();
    const std::vector<std::string> planted = {
        "09:00:01 open " + homePath + "/Documents/Plan.txt",
        "09:00:02 open /private" + homePath + "/Desktop/a.png",
        "09:00:03 read /Users/bob/Documents/secret.txt",
        "09:00:04 copy /Users/Shared/x",
        "09:00:05 file /Volumes/Backup Disk/photos/a.jpg and /Volumes/Gone Drive/b",
        "09:00:06 GET https://api.example.com/v1?token=abc",
        "09:00:07 mail anna.berg@example.com",
        "09:00:08 peers 192.168.1.20 fe80::1ff:fe23:4567:890a 1.2.3.400 at 09:14:02",
        "09:00:09 build: feature-x · 1.4.2",
        "09:00:10 saved 2026-03-01 10-00 Budget review",
        "09:00:11 host annas-studio.LOCAL",
        "09:00:12 out Anna’s AirPods Pro",
        "09:00:13 by Anna Berg as annab",
        "09:00:14 front com.maker.chatter",
        "09:00:15 frontmost «Chatter»",
        "09:00:16 Finder com.marlet.local 0f5e3d2c-1b0a-4987-8654-3210fedcba98",
        "09:00:17 sha " + std::string(64, 'c') + " id this_is_a_long_identifier_xyz",
        "09:00:18 said «dictated words» «Screen Recording» \x1b[0mend\tok",
    };
    std::string log;
    for (int i = 1; i <= 400; ++i) {
        if (i == 120) {
            log += "09:00:00 log: recognized text no longer written — size only\n";
        } else if (i > 120 && i - 121 < static_cast<int>(planted.size())) {
            log += planted[i - 121] + "\n";
        } else {
            log += "09:00:00 line " + std::to_string(i) + (i < 120 ? " before «Anna Berg»" : "") + "\n";
        }
    }
    writeLog(log);

    const std::string text = report();
    EXPECT_THAT(text, StartsWith("Marlet diagnostic report v1 - personal data replaced on this Mac\napp: "));
    EXPECT_LE(text.size(), Report::maxBytes);
    EXPECT_THAT(text, HasSubstr("\nlog: last 280 lines of marlet.log, sanitized\n--- log ---\n"));
    for (const std::string& gone :
         {homePath, std::string("/Users/bob"), std::string("Backup Disk"), std::string("Gone"),
          std::string("example"), std::string("192.168"), std::string("fe80"), std::string("feature-x"),
          std::string("Budget"), std::string("annas-studio"), std::string("AirPods"), std::string("Anna"),
          std::string("annab"), std::string("chatter"), std::string("Chatter"), std::string("cccccccc"),
          std::string("dictated"), std::string("\x1b"), std::string("before")}) {
        EXPECT_THAT(text, Not(HasSubstr(gone))) << gone;
    }
    // These resemble details but are none: a shared folder, four numbers of which 400 is too large
    // for an address, a time of day with colons, and the name of a system permission in quotes.
    // The tab stays while the escape character goes. The app has the same number under its
    // identifier and its quoted name, so the lines can still be related.
    for (const std::string& kept :
         {std::string("/Users/Shared/x"), std::string("1.2.3.400"), std::string("at 09:14:02"),
          std::string("Finder com.marlet.local 0f5e3d2c-1b0a-4987-8654-3210fedcba98"),
          std::string("this_is_a_long_identifier_xyz"), std::string("«Screen Recording»"),
          std::string("end\tok"), std::string("front app#1(electron)\n"),
          std::string("frontmost «app#1(electron)»"),
          std::string("/Volumes/…/photos/a.jpg and /Volumes/… Drive/b"), std::string("<url>"),
          std::string("<email>"), std::string("<branch>"), std::string("<meeting>"), std::string("<mac>"),
          std::string("<device>"), std::string("by <user> as <user>")}) {
        EXPECT_THAT(text, HasSubstr(kept)) << kept;
    }
}

// The switch-off marker is missing in this case, so the report cannot cut the log at a line. It
// has to find each dictated text inside its line and put the size in its place.
TEST_F(FeedbackDiagnosticReportMakeTest, WordsLoggedWhileTheSettingWasOnStayOutWhenTheSettingIsLost) {
    platform::Defaults::standard().set(Log::userTextDefaultsKey, true);
    const std::string line = "Купи молоко и позвони маме в пятницу";
    Log::write("polish/line: " + Log::userText(line) + " -> " + Log::userText(line + "."));
    // Two texts in one line, followed by words of the app's own. The report must replace the two
    // separately and leave "(paste, ...)" readable apart from the app's name.
    Log::write("layout: corrected " + Log::userText("ghbdtn") + " -> " + Log::userText("привет") +
               " (paste, Chatter)");
    Log::write("recognized: " + Log::userText("first line\nsecond line"));
    Log::write("pasted from history: " + Log::userText("lunch at [noon]"));
    // Texts whose brackets, line breaks and times of day look like the line's own, beside the app's
    // own context in brackets.
    for (const std::string typed :
         {"8 chars] хлеб, пункт [1] сыр", "alphaword]", "bravoword] charlieword", "[x] deltaword",
          "arr[i] = echoword", "foxtrotword\n09:30:00 созвон с Анной", "\\] [3 chars: golfword] hotelword"}) {
        // The typed texts contain closing brackets and even a false size, so an end taken from the
        // first bracket would let the rest of the text through.
        Log::write("layout: corrected " + Log::userText(typed) + " [front: Chatter, run loop mode: default]");
    }
    // A settings file lost or reset: the setting is gone and no line says it was turned off.
    platform::Defaults::standard().remove(Log::userTextDefaultsKey);

    const std::string text = report();
    EXPECT_THAT(text, HasSubstr("\n--- log ---\n"));
    for (const char* word : {"Купи",      "молоко",      "пятницу",   "ghbdtn",   "привет",   "first",
                             "second",    "lunch",       "noon",      "хлеб",     "сыр",      "alphaword",
                             "bravoword", "charlieword", "deltaword", "arr[i]",   "echoword", "foxtrotword",
                             "созвон",    "Анной",       "golfword",  "hotelword"}) {
        EXPECT_THAT(text, Not(HasSubstr(word))) << word;
    }
    // The first typed text has 28 characters and 6 words, counted by spaces, and its own "8
    // chars]" must not end it early. The context in brackets after it stays.
    EXPECT_THAT(text,
                HasSubstr(" layout: corrected [28 chars, 6 words] [front: app#1(electron), run loop mode: "
                          "default]\n"));
    EXPECT_THAT(text, HasSubstr(" polish/line: [36 chars, 7 words] -> [37 chars, 7 words]\n"));
    // A text of a single word shows its characters alone, without a word count.
    EXPECT_THAT(text, HasSubstr(" layout: corrected [6 chars] -> [6 chars] (paste, app#"));
}

// The code points of `text` that would break a line or turn how it reads: controls but the line feed
// and the tab, line and paragraph separators, direction controls.
std::vector<char32_t> rawControls(std::string_view text) {
    std::vector<char32_t> found;
    // Looks at code points and not bytes, because ordinary Cyrillic letters contain bytes from
    // 0x80 to 0x9F in UTF-8 and would be taken for controls.
    for (char32_t c : platform::Text::codePoints(text)) {
        const bool control = (c < 0x20 && c != U'\n' && c != U'\t') || (c >= 0x7F && c <= 0x9F);
        const bool separator = c == U'\u2028' || c == U'\u2029';
        const bool direction = c == U'\u061C' || c == U'\u200E' || c == U'\u200F' ||
                               (c >= U'\u202A' && c <= U'\u202E') || (c >= U'\u2066' && c <= U'\u2069');
        if (control || separator || direction) {
            found.push_back(c);
        }
    }
    return found;
}

TEST_F(FeedbackDiagnosticReportMakeTest,
       ThePersonsWordsWithEveryKindOfControlLeaveNoRawControlInTheLogOrTheReport) {
    platform::Defaults::standard().set(Log::userTextDefaultsKey, true);
    // The length is given because the text has a zero byte after "nulword", and without it the
    // string would end there. It is 7 letters, 3 controls, a space and 8 letters.
    const std::string texts[] = {std::string("nulword\0\x01\x1f zuluword", 19),
                                 "escword\x1b[2J\x1b]0;titleword\x07",
                                 "tabword\tvtword\v\f\x7f",
                                 "nelword\u0085csiword\u009b31m\u0080\u009f",
                                 "lsword\u2028psword\u2029",
                                 "rloword\u202Efdpword\u202C \u202A\u202B\u202D",
                                 "\u2066lriword\u2069 \u2067\u2068 \u200Frlmword\u200E\u061C"};
    // Each text is logged in two forms, twice in a line with context after it and once as the end
    // of a line, since the end of the text has to be found differently in the two.
    for (const auto& text : texts) {
        Log::write("layout: corrected " + Log::userText(text) + " -> " + Log::userText(text) +
                   " [front: Chatter, run loop mode: default]");
        Log::write("recognized: " + Log::userText(text));
    }
    platform::Defaults::standard().remove(Log::userTextDefaultsKey);

    // The file is checked before the report: the words may be in it, as the setting was on, but
    // their controls must not be there in raw form.
    const std::string file = testing::readFile(Log::filePath());
    EXPECT_THAT(rawControls(file), ::testing::IsEmpty());
    const std::string text = report();
    EXPECT_THAT(rawControls(text), ::testing::IsEmpty());
    for (const char* word : {"nulword", "zuluword", "escword", "titleword", "tabword", "vtword", "nelword",
                             "csiword", "lsword", "psword", "rloword", "fdpword", "lriword", "rlmword"}) {
        EXPECT_THAT(file, HasSubstr(word)) << "the setting was on";
        EXPECT_THAT(text, Not(HasSubstr(word))) << word;
    }
    // This is the text with the two separators: 6 + 1 + 6 + 1 = 14. The size is that of the text
    // as it was dictated, so whatever stands for a control in the file does not change the count.
    EXPECT_THAT(text, HasSubstr(" recognized: [14 chars]\n"));
    EXPECT_THAT(text,
                HasSubstr(" layout: corrected [19 chars, 2 words] -> [19 chars, 2 words] [front: app#1("));
}

// Three states of the log in turn, and in the first two another section is looked for as well,
// because a log that is left out must not take the rest of the report with it.
TEST_F(FeedbackDiagnosticReportMakeTest, TheLogIsLeftOutOrUnreadableWithoutLosingTheRest) {
    platform::Defaults::standard().set(Log::userTextDefaultsKey, true);
    // The log has words but no marker, and the setting is still on, so the whole log is left out
    // and no line of it is sanitized and shown.
    writeLog("09:00:00 dictated words\n");
    std::string text = report();
    EXPECT_THAT(text, HasSubstr("\nlog: omitted - dictated-text logging is on in Settings"));
    EXPECT_THAT(text, Not(HasSubstr("dictated words")));
    EXPECT_THAT(text, HasSubstr("\nfeatures: "));

    // Without switching the setting off first, the report would say "omitted" again and the
    // missing file would go untested.
    platform::Defaults::standard().set(Log::userTextDefaultsKey, false);
    std::filesystem::remove(Log::filePath());
    text = report();
    EXPECT_THAT(text, HasSubstr("\nlog: unavailable\n"));
    EXPECT_THAT(text, HasSubstr("\naudio: "));

    // Bytes that are not valid UTF-8 must neither make the log unavailable nor keep the name later
    // in the same line from being replaced.
    writeLog("ok \xFF\xFE for Anna Berg\n");
    EXPECT_THAT(report(), HasSubstr("--- log ---\nok \uFFFD\uFFFD for <user>\n"));
}

} // namespace
} // namespace marlet
