/*
 * Feeds log lines through FeedbackLogSanitizer and compares what comes back, line by line. Most
 * tests go through scrubbed, which builds a sanitizer from a context, lets it learn from all the
 * lines and then sanitizes those same lines. Learning has to come first, because it finds the
 * newest launch and the applications the lines mention. Lines before the newest launch fall under
 * a stricter rule for text in plain brackets than those after it. Application labels are numbered
 * within one sanitizer, so every call of scrubbed starts again at app#1.
 */
#include "feedback/FeedbackLogSanitizer.hpp"

#include "common/Log.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/OffMain.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using App = FeedbackLogSanitizer::App;
using Lines = std::vector<std::string>;
using Technology = FeedbackAppTechnology;

// Technologies by identifier, so labels do not depend on bundles on disk.
Technology technologyOf(const App& app) {
    // An application known only by its name has no identifier to judge by, so its label reads
    // unknown.
    if (!app.bundleID) {
        return Technology::unknown;
    }
    if (app.bundleID->starts_with("com.apple.")) {
        return Technology::appleNative;
    }
    // The comparison is exact, yet a log line with com.maker.chat in lower case is expected to be
    // labelled electron. That works only if the sanitizer asks about the application as the
    // context spells it, not as the line does.
    return *app.bundleID == "com.maker.Chat" ? Technology::electron : Technology::native;
}

FeedbackLogSanitizer::Context macContext() {
    FeedbackLogSanitizer::Context context;
    context.homeDirectory = "/Users/anna";
    // The parts of a full name count as well: "Berg" on its own becomes a placeholder although
    // only "Anna Berg" is listed.
    context.userNames = {"Anna Berg", "anna"};
    context.computerNames = {"Annas-MacBook.local", "Annas-MacBook"};
    // One name is the end of the other, and the path with "Backup Disk" must lose both words. A
    // volume that is not listed is cut at its first blank, so "Old Drive" leaves "Drive" behind.
    context.volumeNames = {"Disk", "Backup Disk"};
    // "Q1" is here to stay untouched: a name that short would match ordinary text.
    context.meetingNames = {"2026-03-01 10-00 Budget", "Q1"};
    // "Studio" is also the start of "Studio Display Speakers", so the longer name has to win, or
    // the line would keep "Display Speakers". "Mic" and "M2" mark the least length: three
    // characters are replaced, two are not.
    context.audioDevices = {{"Studio", "usb", true, false},
                            {"Studio Display Speakers", "display", false, true},
                            {"Mic", "usb", true, false},
                            {"M2", "usb", true, false}};
    context.apps = {App{"com.maker.Chat", {"Chatter"}, std::nullopt},
                    App{"org.tool.Paint", {"PaintBox"}, std::nullopt},
                    App{"com.apple.Notes", {"Notes"}, std::nullopt}};
    context.keptQuotes = {"U.S."};
    context.technology = technologyOf;
    return context;
}

// Both passes run on one sanitizer inside a single offMain call, so what the first learns is there
// for the second. The context is taken by value because it is moved into the sanitizer; a caller
// can go on using its own.
Lines scrubbed(FeedbackLogSanitizer::Context context, const Lines& lines) {
    return testing::offMain([&] {
        FeedbackLogSanitizer sanitizer(std::move(context));
        sanitizer.learn(lines);
        return sanitizer.sanitize(lines);
    });
}

// The line that separates launches. Its last occurrence decides which lines count as earlier ones,
// and it must come back unchanged.
const std::string launched = "09:30:00 === Marlet launched ===";

// Lines of a launch before the newest one in the report, which an earlier version may have written.
Lines scrubbedAsEarlierLaunch(const Lines& lines) {
    Lines withLaunch = lines;
    // A launch line after the given ones places all of them before the newest launch. It is taken
    // off again at the end, which relies on the sanitizer returning one line for each line it
    // gets.
    withLaunch.push_back(launched);
    Lines out = scrubbed(macContext(), withLaunch);
    out.pop_back();
    return out;
}

class FeedbackLogSanitizerTest : public testing::AppTest {};

TEST_F(FeedbackLogSanitizerTest, EachPersonalDetailBecomesItsPlaceholder) {
    const std::pair<std::string, std::string> cases[] = {
        {"open /Users/anna/Documents/Plan.txt", "open ~/<path>"},
        {"log /private/Users/anna/Library/Logs/Marlet/marlet.log", "log ~/Library/Logs/Marlet/marlet.log"},
        {"read /Users/bob/Documents/x.pdf", "read ~/<path>"},
        {"copy /Users/Shared/x", "copy /Users/Shared/x"},
        {"hidden ~/.config/app", "hidden ~/.config/app"},
        {"file /Volumes/Backup Disk/photos/a.jpg", "file /Volumes/…/photos/a.jpg"},
        {"file /Volumes/Old Drive/a", "file /Volumes/… Drive/a"},
        {"saved ~/My Folder/notes final.md ok", "saved ~/<path> ok"},
        {"GET https://api.example.com/v1?token=abc done", "GET <url> done"},
        {"open x-apple.systempreferences:com.apple.preference", "open <url>"},
        {"write mailto:anna.berg@example.com?subject=Hi", "write <url>"},
        {"mail anna.berg@example.com", "mail <email>"},
        {"peer 192.168.1.20 and 1.2.3.400 and 10.0.0.1.5", "peer <ip> and 1.2.3.400 and 10.0.0.1.5"},
        {"v6 fe80::1ff:fe23:4567:890a at 09:14:02", "v6 <ip> at 09:14:02"},
        {"build: feature-x · 1.4.2", "build: <branch> · 1.4.2"},
        {"build: main · 1.4.2", "build: main · 1.4.2"},
        {"сборка: feature-x · 1.4.2", "сборка: <branch> · 1.4.2"},
        {"meeting 2026-03-01 10-00 Budget saved", "meeting <meeting> saved"},
        {"folder 2025-12-24 18-30 Old call, done", "folder <meeting>, done"},
        {"Q1 notes", "Q1 notes"},
        {"host ANNAS-MACBOOK.LOCAL and annas-macbook", "host <mac> and <mac>"},
        {"route Studio Display Speakers then Studio", "route <device:display> then <device:usb>"},
        {"mic Mic and M2", "mic <device:usb> and M2"},
        {"out 🎧 Anna’s AirPods Pro", "out <device>"},
        {"Bob's iPhone 15 joined, Bob's idea stays", "<device> joined, Bob's idea stays"},
        {"by Anna Berg, ANNA and Berg", "by <user>, <user> and <user>"},
        {"front com.maker.chat ok", "front app#1(electron) ok"},
        {"app=Chatter", "app=app#1(electron)"},
        {"own com.marlet.local and com.torvane.marlet and com.apple.keylayout.US",
         "own com.marlet.local and com.torvane.marlet and com.apple.keylayout.US"},
        {"Finder com.apple.finder Dock", "Finder com.apple.finder Dock"},
        {"id 0f5e3d2c-1b0a-4987-8654-3210FEDCBA98", "id 0f5e3d2c-1b0a-4987-8654-3210FEDCBA98"},
        {"sha " + std::string(64, 'a'), "sha <token>"},
        {"key aB3dE5fG7hJ9kL1mN3pQ5rS7tU9vW1", "key <token>"},
        {"key ABCDEFGHIJKLMNOPQRSTUVWXYZa1", "key <token>"},
        {"path Users1Anna/Documents/Secret", "path <token>"},
        {"digest DeadBeefCafeBabeDeadBeefCafe", "digest <token>"},
        {"account: refresh_token=v1.Xk9Qm2Lp7Rt rejected", "account: refresh_token=<token> rejected"},
        {"TOKEN=a1 ApiKey=x&Secret=y; password=hunter2, code_verifier=abc) id_token=z",
         "TOKEN=<token> ApiKey=<token>&Secret=<token>; password=<token>, code_verifier=<token> "
         "id_token=<token>"},
        {"header Authorization=Bearer abc.def end", "header Authorization=<token> end"},
        {R"(reply {"access_token": "eyJ", "API_KEY":"x\"y", "token_type": "bearer"})",
         R"(reply {«…»: "<token>", «…»:"<token>", «…»: «…»})"},
        {"max_tokens=512 mytoken=abc token_count=3 token= password=anna.berg@example.com",
         "max_tokens=512 mytoken=<token> token_count=3 token= password=<token>"},
        {"word this_is_a_long_identifier_xyz", "word this_is_a_long_identifier_xyz"},
        {"word AbcdefghijKlmnopqrstUvwxyzAb", "word AbcdefghijKlmnopqrstUvwxyzAb"},
        {"said «dictated words»", "said «…»"},
        {"kept «Screen Recording» «app#4(native)» «en-US» «[12 chars, 3 words]» «U.S.»",
         "kept «Screen Recording» «app#4(native)» «en-US» «[12 chars, 3 words]» «U.S.»"},
        {"said \"straight\" and „german“ and “curly”", "said «…» and «…» and «…»"},
        {"a\x1b[0mb\tc\r", "a[0mb\tc"},
    };
    for (const auto& [in, out] : cases) {
        // Every case gets a sanitizer of its own, so its first application is app#1 and neither
        // names nor launches carry over to the next case.
        EXPECT_EQ(scrubbed(macContext(), {in}), Lines{out}) << in;
    }
}

// A secret's value goes whatever its length and however its key is spelled; names that only look like
// such keys keep their values.
TEST_F(FeedbackLogSanitizerTest, ASecretGoesWhateverTheSpellingOfItsKey) {
    // The value may follow "=" or ":", with or without blanks around it. Unquoted, it ends before
    // "&", ";", "," or a blank, so "ApiKey=x&Secret=y;" gives two placeholders and keeps its
    // punctuation. A quoted value goes whole, blanks included, and an escaped quote as in "x\"y"
    // does not end it. For Authorization the scheme belongs to the value, so "Bearer abc.def"
    // becomes one placeholder. In the last case secretary, max_tokens and token_type contain the
    // telling words but are not such keys.
    const std::pair<std::string, std::string> cases[] = {
        {"refresh_token=v1.Xk9Qm2Lp7Rt rejected", "refresh_token=<token> rejected"},
        {"TOKEN=a1 ApiKey=x&Secret=y;", "TOKEN=<token> ApiKey=<token>&Secret=<token>;"},
        // A closer no opener of the line pairs with is a part of its run.
        {"password=hunter2, code_verifier=abc)", "password=<token>, code_verifier=<token>"},
        {"header Authorization=Bearer abc.def end", "header Authorization=<token> end"},
        {R"(reply {"access_token": "eyJ", "API_KEY":"x\"y"})", R"(reply {«…»: "<token>", «…»:"<token>"})"},
        {"Authorization: Bearer sk-abc123", "Authorization: <token>"},
        {"password: hunter2x", "password: <token>"},
        {"api_key = k3yVal99 next", "api_key = <token> next"},
        {"client_secret=s3cr3t", "client_secret=<token>"},
        {"x-api-key=k3y", "x-api-key=<token>"},
        {R"({"access_token" : "eyJhb"})", R"({«…» : "<token>"})"},
        {"Proxy-Authorization: Basic dXNlcjpw", "Proxy-Authorization: <token>"},
        {"X-Auth-Token:abc1 ok", "X-Auth-Token:<token> ok"},
        {"'password': 'pw one'", "'password': '<token>'"},
        {"PASSWORD = \"horse battery\"", "PASSWORD = \"<token>\""},
        {"max_tokens=512 secretary=Bob tokens: 12 token_type=bearer the secret is out",
         "max_tokens=512 secretary=Bob tokens: 12 token_type=bearer the secret is out"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(scrubbed(macContext(), {in}), Lines{out}) << in;
    }
}

// The person's texts as the log writes them with the setting on, whatever they hold, become their
// lengths whole, in a line of any area; the app's own brackets around them stay.
TEST_F(FeedbackLogSanitizerTest, WordsTheLogWroteWithTheSettingOnBecomeTheirLengthsAndNothingElseDoes) {
    (void)platform::Defaults::standard().set(Log::userTextDefaultsKey, true);
    // The application's name appears twice after the text, so the expected labels show that the
    // rest of the line is still sanitized once the text has been reduced to its length.
    const std::string context = " (paste, Chatter) [front: Chatter, run loop mode: default]";
    // Each text imitates something the sanitizer looks for: a length note, a closing bracket, a
    // bracket pair, a line that starts with a time, or an escaped bracket followed by a false
    // note. None of them may end the text early.
    for (const std::string text : {"8 chars] молоко, пункт [1] хлеб", "done] next", "[x] box", "arr[i] = 3",
                                   "first\n09:30:00 созвон", "\\] [3 chars: fake] x"}) {
        for (const std::string area : {"layout: corrected ", "meeting: said "}) {
            const std::string line = "09:14:02 " + area + Log::userText(text) + context;
            // The expected note is taken from Log::lengthNote, so the test does not depend on the
            // wording of that note.
            EXPECT_EQ(scrubbed(macContext(), {line}),
                      Lines{"09:14:02 " + area + Log::lengthNote(text) +
                            " (paste, app#1(electron)) [front: app#1(electron), run loop mode: default]"})
                << line;
        }
    }
    // A bracketed list that did not come from Log::userText is no text of the person's and stays
    // readable, even with the setting on.
    EXPECT_EQ(scrubbed(macContext(), {"09:14:02 layout/readiness: ready cyrillic=[ru, uk]"}),
              Lines{"09:14:02 layout/readiness: ready cyrillic=[ru, uk]"});
}

// Texts in which a review hid the person's words from the rule of the brackets' end: "] " inside, a
// bracket pair inside, a closing bracket at the end, a second line that starts with a time, an empty
// line, a length note of its own, the app's context inside.
const std::string hidingTexts[] = {"8 chars] хлеб, пункт [1] сыр",
                                   "alphaword]",
                                   "bravoword] charlieword",
                                   "[x] deltaword",
                                   "arr[i] = echoword",
                                   "foxtrotword\n09:30:00 созвон с Анной",
                                   "golfword\n\n09:30:01 hotelword]",
                                   "[2 chars: indiaword] julietword",
                                   "kiloword [front: Chatter, run loop mode: default] limaword"};
// Each entry is a piece of some text in hidingTexts and occurs nowhere else in the lines built
// from them, so finding one in a report means a leak. A text added there needs its words added
// here, or its leak would go unnoticed.
const std::string hiddenWords[] = {"хлеб",        "пункт",     "сыр",      "alphaword", "bravoword",
                                   "charlieword", "deltaword", "arr[i]",   "echoword",  "foxtrotword",
                                   "созвон",      "Анной",     "golfword", "hotelword", "indiaword",
                                   "julietword",  "kiloword",  "limaword"};

// The log's lines for a line the version before wrote with the person's text in plain brackets.
Lines writtenInPlainBrackets(const std::string& area, const std::string& text) {
    Lines lines;
    std::string line = "09:14:02 " + area + "[" + text + "] [front: Chatter, run loop mode: default]";
    // Cuts the message at its line breaks, as a reader of the log file would see it. The text with
    // golfword gives three lines: the opening with its time and area, an empty one, and one that
    // begins with 09:30:01 and ends with the app's context. Only the first has a bracket that
    // opens the text.
    for (std::size_t end = line.find('\n'); end != std::string::npos; end = line.find('\n')) {
        lines.push_back(line.substr(0, end));
        line.erase(0, end + 1);
    }
    lines.push_back(line);
    return lines;
}

// The versions before this one wrote the person's words in plain brackets, whose end nothing marks: in
// a launch before the newest, such a line loses all from its first bracket that is not the app's own,
// and the lines a break in the text carried on go whole, whatever the text holds and whichever area
// wrote it. This version's lines of the same texts after a newer launch give only their lengths.
TEST_F(FeedbackLogSanitizerTest, NoWordOfThePersonsFromALineOfAnyVersion) {
    const std::string areas[] = {"layout: corrected ",
                                 "recognized: ",
                                 "polish/line: ",
                                 "⚠ watchdog: liveActive without activity >30s — resetting (buf=",
                                 "recognizer repeat (shadow): n=3 word=",
                                 "pasted from history: ",
                                 "⚠ paste/audit: the field got NOT what was typed — expected "};
    Lines earlier;
    Lines newer;
    (void)platform::Defaults::standard().set(Log::userTextDefaultsKey, true);
    for (const auto& area : areas) {
        // Crossing seven areas with nine texts gives 63 messages. In the plain form they take 84
        // lines, since for each area one text has one break and another has two.
        for (const auto& text : hidingTexts) {
            std::ranges::move(writtenInPlainBrackets(area, text), std::back_inserter(earlier));
            newer.push_back("09:20:00 " + area + Log::userText(text) + " [front: Chatter]");
        }
    }
    // The old lines are tried both at the very start of the report, where no launch line comes
    // before them, and after a launch line of their own. In both cases a newer launch follows, so
    // both must be treated as earlier.
    for (const bool launchBefore : {false, true}) {
        Lines lines = launchBefore ? Lines{launched} : Lines{};
        lines.insert(lines.end(), earlier.begin(), earlier.end());
        lines.push_back(launched);
        lines.insert(lines.end(), newer.begin(), newer.end());
        const Lines out = scrubbed(macContext(), lines);
        // Lines carried on from a broken text are replaced and not removed, so the count stays the
        // same. The assertion is fatal because the last line is read below.
        ASSERT_EQ(out.size(), lines.size());
        // Joined into one text, so that a single search for each word covers every line.
        const std::string report = platform::Text::joined(out, "\n");
        for (const auto& word : hiddenWords) {
            EXPECT_THAT(report, Not(HasSubstr(word))) << word << (launchBefore ? " after a launch" : "");
        }
        // Guards against too much being cut: after the newest launch only the person's text is
        // reduced, and the brackets behind it survive with the application's label.
        EXPECT_THAT(out.back(), EndsWith(" [front: app#1(electron)]")) << "the newest launch's context stays";
    }
}

// What the rule of plain brackets leaves of an earlier launch's lines, and what it leaves alone.
TEST_F(FeedbackLogSanitizerTest, AnEarlierLaunchsLineLosesItsTextInPlainBracketsAndNothingElse) {
    // Brackets the app writes itself, such as "[6 chars]", "[request 12]" or "[Finder]", do not
    // count as text, and lines with only those keep their form. The first other bracket takes the
    // rest of the line with it: "[Купи молоко] -> [Купи молоко.]" ends as one "[…]". A length note
    // is no proof by itself: in "[8 chars] x] -> [8 chars]" the stray bracket shows that the
    // person typed it, so all from there is cut, even the app's context.
    const std::pair<Lines, Lines> cases[] = {
        {{"09:14:02 polish/line: [Купи молоко] -> [Купи молоко.]"}, {"09:14:02 polish/line: […]"}},
        {{"09:14:02 layout: [6 chars] cur=en best=ru -> convert",
          "09:14:02 layout/gate: [5 chars]->[5 chars, 2 words] R17",
          "09:14:02 polish/line: taking own line [12 chars] - silent, [3 chars, 1 word] [Finder]",
          "09:14:02 layout: [7 симв.] -> [7 симв., 2 сл.]", "09:14:02 dictation timing 1.2 s [request 12]",
          "09:14:02 verdict: reinsert(\"[said it]\") in «[here]»"},
         {"09:14:02 layout: [6 chars] cur=en best=ru -> convert",
          "09:14:02 layout/gate: [5 chars]->[5 chars, 2 words] R17",
          "09:14:02 polish/line: taking own line [12 chars] - silent, [3 chars, 1 word] [Finder]",
          "09:14:02 layout: [7 симв.] -> [7 симв., 2 сл.]", "09:14:02 dictation timing 1.2 s [request 12]",
          "09:14:02 verdict: reinsert(«…») in «…»"}},
        {{"09:14:02 polish/ax: nothing to fix - the field shows only its placeholder [Chatter]"},
         {"09:14:02 polish/ax: nothing to fix - the field shows only its placeholder [app#1(electron)]"}},
        {{"09:14:02 layout: corrected [8 chars] x] -> [8 chars] [front: Chatter]"},
         {"09:14:02 layout: corrected […]"}},
        {{"09:14:02 ⚠ layout/audit: a letter is left (unerased leftover, Chatter): [ok", "second", "",
          "09:14:03 audio: ready [x]", "not carried on"},
         {"09:14:02 ⚠ layout/audit: a letter is left (unerased leftover, app#1(electron)): […]", "[…]", "",
          "09:14:03 audio: ready [x]", "not carried on"}},
        {{"09:14:02 recognized: [call at", "09:30:00 созвон с Анной]", "09:14:03 ⚠ meeting: started"},
         {"09:14:02 recognized: […]", "[…]", "09:14:03 ⚠ meeting: started"}},
        {{"09:14:02 recognized: [3 chars", "of a text cut by a line break"},
         {"09:14:02 recognized: […]", "[…]"}},
        {{"the rest of a text whose line the report left out]", "09:14:01 audio: ready"},
         {"[…]", "09:14:01 audio: ready"}},
        {{"09:14:02 layout: [5 chars]] cur=en", "09:14:03 layout: [5 chars][hidden] cur=en"},
         {"09:14:02 layout: […]", "09:14:03 layout: […]"}},
    };
    // An unclosed bracket makes the next lines part of the text. A time at the start does not end
    // it: "09:30:00 созвон с Анной]" still goes whole, while "09:14:03 ⚠ meeting: started", which
    // has an area after its time, is kept. Empty lines within the text stay empty. A first line
    // without a time counts as the rest of a text whose beginning is not in the report.
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(scrubbedAsEarlierLaunch(in), out) << in.front();
    }
    // Two launch lines make three stretches. The first line stands before any launch and the
    // second between the two, and both lose their text. Only what follows the last launch line
    // keeps its brackets and its line without a time.
    EXPECT_THAT(scrubbed(macContext(),
                         {"09:00:01 layout: [ghbdtn] cur=en", launched, "09:00:02 layout: [ghbdtn] cur=en",
                          launched, "09:00:03 layout/readiness: ready cyrillic=[ru, uk]", "go on"}),
                ::testing::ElementsAre("09:00:01 layout: […]", launched, "09:00:02 layout: […]", launched,
                                       "09:00:03 layout/readiness: ready cyrillic=[ru, uk]", "go on"))
        << "the newest launch's lines are the running app's own";
    // The newest launch is found by learn alone. A caller that skips it gets the mild rule for
    // every line, so text in plain brackets from an earlier launch would stay.
    FeedbackLogSanitizer unlearned(macContext());
    EXPECT_THAT(testing::offMain([&] {
                    return unlearned.sanitize(Lines{launched, "09:00:02 layout: [ghbdtn] cur=en"});
                }),
                ::testing::ElementsAre(launched, "09:00:02 layout: [ghbdtn] cur=en"))
        << "without the learning pass every line is the newest launch's";
}

TEST_F(FeedbackLogSanitizerTest, OneApplicationKeepsOneLabelNumberedByFirstMention) {
    // Numbers follow the order in the log and not in the context: PaintBox comes second in the
    // context but is mentioned first, so it is app#1. Name and identifier lead to the same label,
    // so com.maker.chat and Chatter are both app#2. In the list of processes, the system's
    // kernel_task stays, "Helper" remains after the label, and Zoom Rooms, which the context does
    // not know, is learned by name alone and so is unknown.
    const Lines lines = {"app=PaintBox", "front com.maker.chat", "app=Chatter", "org.tool.Paint",
                         "stall/neighbours: kernel_task 12.5%, Chatter Helper 3.1%, Zoom Rooms 2%"};
    EXPECT_THAT(scrubbed(macContext(), lines),
                ::testing::ElementsAre("app=app#1(native)", "front app#2(electron)", "app=app#2(electron)",
                                       "app#1(native)",
                                       "stall/neighbours: kernel_task 12.5%, app#2(electron) Helper 3.1%, "
                                       "app#3(unknown) 2%"));
}

TEST_F(FeedbackLogSanitizerTest, AnAppleApplicationIsNamedOnlyOnceTheLogShowsItInAnApplicationsPlace) {
    // Names of Apple's applications are often ordinary words, so being in the context is not
    // enough to replace one. In the second call the quoted name after "frontmost" settles it, and
    // the line before it changes too, because learning reads all lines before any is sanitized.
    EXPECT_EQ(scrubbed(macContext(), {"opened Notes today"}), Lines{"opened Notes today"});
    EXPECT_THAT(
        scrubbed(macContext(), {"opened Notes today", "frontmost «Notes»"}),
        ::testing::ElementsAre("opened app#1(apple-native) today", "frontmost «app#1(apple-native)»"));
}

TEST_F(FeedbackLogSanitizerTest, IdentifiersFoundInTheLogAreLearnedUnlessTheyNameFiles) {
    auto context = macContext();
    // Knows a single identifier and supplies its display name. That is how "Other Editor" in the
    // third line can be replaced although the context never lists it.
    context.resolveBundleID = [](const std::string& id) -> std::optional<App> {
        if (id == "io.other.Editor") {
            return App{id, {"Other Editor"}, std::nullopt};
        }
        return std::nullopt;
    };
    FeedbackLogSanitizer sanitizer(std::move(context));
    // Of the four dotted words only one qualifies: the first ends like a file name, window.main is
    // not taken for an identifier, and com.marlet.x is the app's own.
    EXPECT_THAT(sanitizer.bundleIDCandidates(
                    u"wrote com.maker.settings.json, (window.main) [Acme.Editor] com.marlet.x"),
                ::testing::ElementsAre("Acme.Editor"));
    const Lines lines = {"in [Acme.Editor] and (window.main)", "io.other.Editor started",
                         "typing in Other Editor now", "wrote com.maker.settings.json"};
    sanitizer.learn(lines);
    // The first two lines fix the numbers, and the third reuses app#2 through the name from the
    // resolver. The dotted word in the last line was no candidate above, yet it still gets a label
    // when the line is sanitized.
    EXPECT_THAT(testing::offMain([&] { return sanitizer.sanitize(lines); }),
                ::testing::ElementsAre("in [app#1(native)] and (window.main)", "app#2(native) started",
                                       "typing in app#2(native) now", "wrote app#3(native)"));
}

TEST_F(FeedbackLogSanitizerTest, NamesThatCannotBeApplicationsAreNeverRegistered) {
    EXPECT_TRUE(FeedbackLogSanitizer::isPlausibleAppName("Zed"));
    // The refused names fall into groups: too short, the app's own, Finder, digits only, and
    // pieces of what the sanitizer or the log writes. Registering one of the last kind would let a
    // later replacement damage placeholders already in the line.
    for (const char* name : {"Zo", "Marlet", "Marlet Local", "Marlet Helper", "Finder", "1234", "<user> x",
                             "app#1(native) x", "12 chars", "[12 chars"}) {
        EXPECT_FALSE(FeedbackLogSanitizer::isPlausibleAppName(name)) << name;
    }
    // A length of 61 is already too much; "Zed" above shows that three letters are enough.
    EXPECT_FALSE(FeedbackLogSanitizer::isPlausibleAppName(std::string(61, 'a')));
    FeedbackLogSanitizer sanitizer(FeedbackLogSanitizer::Context{});
    // Application names are told apart by letter case, so these two get separate labels, whereas
    // the names of computers and users match in any case. Neither has an identifier, hence
    // unknown.
    sanitizer.registerApp(App{std::nullopt, {"Paint"}, std::nullopt});
    sanitizer.registerApp(App{std::nullopt, {"paint"}, std::nullopt});
    EXPECT_EQ(testing::offMain([&] { return sanitizer.sanitize("Paint paint"); }),
              "app#1(unknown) app#2(unknown)")
        << "two names by letter case";
}

TEST_F(FeedbackLogSanitizerTest, WithAnEmptyContextOnlyThePatternsActAndEveryLineComesBack) {
    FeedbackLogSanitizer::Context empty;
    empty.homeDirectory = "";
    const Lines lines = {"Anna Berg on Annas-MacBook", "", "GET https://x.test/a", "mic Studio",
                         "/Users/bob/x"};
    // Names, computers and devices come only from the context, so those lines stay as they are.
    // Addresses and home folders are recognised by their form: /Users/bob is replaced without any
    // home being set. The empty line keeps its place.
    EXPECT_THAT(scrubbed(empty, lines), ::testing::ElementsAre("Anna Berg on Annas-MacBook", "", "GET <url>",
                                                               "mic Studio", "~/<path>"));
}

TEST_F(FeedbackLogSanitizerTest, ShortNamesCountFromTheirLeastLength) {
    auto context = macContext();
    // The least length holds for names but not for the home folder, which is replaced even as
    // "/h". Of the computers, "Zed" with three letters is found, also when written ZED, and "Yo"
    // with two is left.
    context.homeDirectory = "/h";
    context.computerNames = {"Zed", "Yo"};
    EXPECT_EQ(scrubbed(context, {"read /h/notes.txt on ZED and yo"}), Lines{"read ~/<path> on <mac> and yo"});
}

TEST_F(FeedbackLogSanitizerTest, AnotherHomeUnderThePlatformsUsersFolderIsReplacedToo) {
    auto context = macContext();
    context.homeDirectory = "/home/anna";
    // Bob's folder, beside the configured home, is reduced to the same form as the person's own,
    // so the report does not show whose files they were.
    EXPECT_EQ(scrubbed(context, {"read /home/bob/notes.txt and /home/anna/a.txt"}),
              Lines{"read ~/<path> and ~/<path>"});
}

} // namespace
} // namespace marlet
