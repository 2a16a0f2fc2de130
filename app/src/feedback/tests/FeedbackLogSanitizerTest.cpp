#include "feedback/FeedbackLogSanitizer.hpp"

#include "common/Log.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using App = FeedbackLogSanitizer::App;
using Lines = std::vector<std::string>;
using Technology = FeedbackAppTechnology;

// Technologies by identifier, so labels do not depend on bundles on disk.
Technology technologyOf(const App& app) {
    if (!app.bundleID) {
        return Technology::unknown;
    }
    if (app.bundleID->starts_with("com.apple.")) {
        return Technology::appleNative;
    }
    return *app.bundleID == "com.maker.Chat" ? Technology::electron : Technology::native;
}

FeedbackLogSanitizer::Context macContext() {
    FeedbackLogSanitizer::Context context;
    context.homeDirectory = "/Users/anna";
    context.userNames = {"Anna Berg", "anna"};
    context.computerNames = {"Annas-MacBook.local", "Annas-MacBook"};
    context.volumeNames = {"Disk", "Backup Disk"};
    context.meetingNames = {"2026-03-01 10-00 Budget", "Q1"};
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

Lines scrubbed(FeedbackLogSanitizer::Context context, const Lines& lines) {
    FeedbackLogSanitizer sanitizer(std::move(context));
    sanitizer.learn(lines);
    return sanitizer.sanitize(lines);
}

const std::string launched = "09:30:00 === Marlet launched ===";

// Lines of a launch before the newest one in the report, which an earlier version may have written.
Lines scrubbedAsEarlierLaunch(const Lines& lines) {
    Lines withLaunch = lines;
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
        {"mail anna.berg@example.com", "mail <email>"},
        {"peer 192.168.1.20 and 1.2.3.400 and 10.0.0.1.5", "peer <ip> and 1.2.3.400 and 10.0.0.1.5"},
        {"v6 fe80::1ff:fe23:4567:890a at 09:14:02", "v6 <ip> at 09:14:02"},
        {"build: feature-x · 1.4.2", "build: <branch> · 1.4.2"},
        {"build: main · 1.4.2", "build: main · 1.4.2"},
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
         "TOKEN=<token> ApiKey=<token>&Secret=<token>; password=<token>, code_verifier=<token>) "
         "id_token=<token>"},
        {"header Authorization=Bearer abc.def end", "header Authorization=<token> end"},
        {R"(reply {"access_token": "eyJ", "API_KEY":"x\"y", "token_type": "bearer"})",
         R"(reply {«…»: "<token>", «…»:"<token>", «…»: «…»})"},
        {"max_tokens=512 mytoken=abc token_count=3 token= password=anna.berg@example.com",
         "max_tokens=512 mytoken=abc token_count=3 token= password=<email>"},
        {"word this_is_a_long_identifier_xyz", "word this_is_a_long_identifier_xyz"},
        {"word AbcdefghijKlmnopqrstUvwxyzAb", "word AbcdefghijKlmnopqrstUvwxyzAb"},
        {"said «dictated words»", "said «…»"},
        {"kept «Screen Recording» «app#4(native)» «en-US» «[12 chars, 3 words]» «U.S.»",
         "kept «Screen Recording» «app#4(native)» «en-US» «[12 chars, 3 words]» «U.S.»"},
        {"said \"straight\" and „german“ and “curly”", "said «…» and «…» and «…»"},
        {"a\x1b[0mb\tc\r", "a[0mb\tc"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(scrubbed(macContext(), {in}), Lines{out}) << in;
    }
}

// A secret's value goes whatever its length and however its key is spelled; names that only look like
// such keys keep their values.
TEST_F(FeedbackLogSanitizerTest, ASecretGoesWhateverTheSpellingOfItsKey) {
    const std::pair<std::string, std::string> cases[] = {
        {"refresh_token=v1.Xk9Qm2Lp7Rt rejected", "refresh_token=<token> rejected"},
        {"TOKEN=a1 ApiKey=x&Secret=y;", "TOKEN=<token> ApiKey=<token>&Secret=<token>;"},
        {"password=hunter2, code_verifier=abc)", "password=<token>, code_verifier=<token>)"},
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
        {"PASSWORD = \"two words\"", "PASSWORD = \"<token>\""},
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
    const std::string context = " (paste, Chatter) [front: Chatter, run loop mode: default]";
    for (const std::string text : {"8 chars] молоко, пункт [1] хлеб", "done] next", "[x] box", "arr[i] = 3",
                                   "first\n09:30:00 созвон", "\\] [3 chars: fake] x"}) {
        for (const std::string area : {"layout: corrected ", "meeting: said "}) {
            const std::string line = "09:14:02 " + area + Log::userText(text) + context;
            EXPECT_EQ(scrubbed(macContext(), {line}),
                      Lines{"09:14:02 " + area + Log::lengthNote(text) +
                            " (paste, app#1(electron)) [front: app#1(electron), run loop mode: default]"})
                << line;
        }
    }
    EXPECT_EQ(scrubbed(macContext(), {"09:14:02 layout/readiness: ready cyrillic=[ru, uk]"}),
              Lines{"09:14:02 layout/readiness: ready cyrillic=[ru, uk]"});
}

// Before the app wrote them so, it wrote them in plain brackets: in a launch before the newest one each
// bracketed text of a line of an area that logged such words still becomes its length.
TEST_F(FeedbackLogSanitizerTest, WordsALineOfAnEarlierLaunchLoggedWhileTheSettingWasOnBecomeTheirLengths) {
    const std::pair<std::string, std::string> cases[] = {
        {"09:14:02 polish/line: [Купи молоко] -> [Купи молоко.]",
         "09:14:02 polish/line: [11 chars, 2 words] -> [12 chars, 2 words]"},
        {"layout: [[jhjij] cur=en best=ru -> convert", "layout: [6 chars] cur=en best=ru -> convert"},
        {"layout/gate: [d]tpl]->[въезд]→[x] R17", "layout/gate: [5 chars]->[5 chars]→[1 chars] R17"},
        {"⚠ layout/audit: a letter is left (unerased leftover, Chatter): [ok",
         "⚠ layout/audit: a letter is left (unerased leftover, app#1(electron)): [2 chars]"},
        {"⚠ paste/audit: the field got NOT what was typed (Chatter, expected 9 chars, tail 9) — first "
         "mismatch at char 3: expected [ello word] got [lo, world]",
         "⚠ paste/audit: the field got NOT what was typed (app#1(electron), expected 9 chars, tail 9) — "
         "first mismatch at char 3: expected [9 chars, 2 words] got [9 chars, 2 words]"},
        {"reinsert(\"[said it]\") and «[here]»", "reinsert(«…») and «…»"},
        {"layout: verdict reinsert(\"[said it]\") in «[here]»",
         "layout: verdict reinsert(\"[7 chars, 2 words]\") in «[4 chars]»"},
        {"polish/ax: nothing to fix - the field shows only its placeholder [Chatter]",
         "polish/ax: nothing to fix - the field shows only its placeholder [app#1(electron)]"},
        {"polish/line: taking own line [12 chars] - silent, [3 chars, 1 word] [Finder]",
         "polish/line: taking own line [12 chars] - silent, [3 chars, 1 word] [Finder]"},
        {"09:14:02 dictation timing 1.2 s [request 12]", "09:14:02 dictation timing 1.2 s [request 12]"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(scrubbedAsEarlierLaunch({in}), Lines{out}) << in;
    }
    EXPECT_THAT(scrubbedAsEarlierLaunch({"09:00:01 recognized: [first line", "second line] -> done", "",
                                         "09:00:02 recognized: [a]", "not carried on", "09:00:03 [x"}),
                ::testing::ElementsAre("09:00:01 recognized: [10 chars, 2 words]",
                                       "[11 chars, 2 words] -> done", "", "09:00:02 recognized: [1 chars]",
                                       "not carried on", "09:00:03 [x"))
        << "a text the line break carried on ends at its bracket";
    EXPECT_THAT(scrubbedAsEarlierLaunch({"recognized: [one", "", "two", "09:00:04 next [kept]"}),
                ::testing::ElementsAre("recognized: [3 chars]", "", "[3 chars]", "09:00:04 next [kept]"));
    EXPECT_THAT(scrubbed(macContext(),
                         {"09:00:01 layout: [ghbdtn] cur=en", launched, "09:00:02 layout: [ghbdtn] cur=en",
                          launched, "09:00:03 layout/readiness: ready cyrillic=[ru, uk]"}),
                ::testing::ElementsAre("09:00:01 layout: [6 chars] cur=en", launched,
                                       "09:00:02 layout: [6 chars] cur=en", launched,
                                       "09:00:03 layout/readiness: ready cyrillic=[ru, uk]"))
        << "the newest launch's lines are the running app's own";
}

TEST_F(FeedbackLogSanitizerTest, OneApplicationKeepsOneLabelNumberedByFirstMention) {
    const Lines lines = {"app=PaintBox", "front com.maker.chat", "app=Chatter", "org.tool.Paint",
                         "stall/neighbours: kernel_task 12.5%, Chatter Helper 3.1%, Zoom Rooms 2%"};
    EXPECT_THAT(scrubbed(macContext(), lines),
                ::testing::ElementsAre("app=app#1(native)", "front app#2(electron)", "app=app#2(electron)",
                                       "app#1(native)",
                                       "stall/neighbours: kernel_task 12.5%, app#2(electron) Helper 3.1%, "
                                       "app#3(unknown) 2%"));
}

TEST_F(FeedbackLogSanitizerTest, AnAppleApplicationIsNamedOnlyOnceTheLogShowsItInAnApplicationsPlace) {
    EXPECT_EQ(scrubbed(macContext(), {"opened Notes today"}), Lines{"opened Notes today"});
    EXPECT_THAT(
        scrubbed(macContext(), {"opened Notes today", "frontmost «Notes»"}),
        ::testing::ElementsAre("opened app#1(apple-native) today", "frontmost «app#1(apple-native)»"));
}

TEST_F(FeedbackLogSanitizerTest, IdentifiersFoundInTheLogAreLearnedUnlessTheyNameFiles) {
    auto context = macContext();
    context.resolveBundleID = [](const std::string& id) -> std::optional<App> {
        if (id == "io.other.Editor") {
            return App{id, {"Other Editor"}, std::nullopt};
        }
        return std::nullopt;
    };
    FeedbackLogSanitizer sanitizer(std::move(context));
    EXPECT_THAT(sanitizer.bundleIDCandidates(
                    u"wrote com.maker.settings.json, (window.main) [Acme.Editor] com.marlet.x"),
                ::testing::ElementsAre("Acme.Editor"));
    const Lines lines = {"in [Acme.Editor] and (window.main)", "io.other.Editor started",
                         "typing in Other Editor now", "wrote com.maker.settings.json"};
    sanitizer.learn(lines);
    EXPECT_THAT(sanitizer.sanitize(lines),
                ::testing::ElementsAre("in [app#1(native)] and (window.main)", "app#2(native) started",
                                       "typing in app#2(native) now", "wrote app#3(native)"));
}

TEST_F(FeedbackLogSanitizerTest, NamesThatCannotBeApplicationsAreNeverRegistered) {
    EXPECT_TRUE(FeedbackLogSanitizer::isPlausibleAppName("Zed"));
    for (const char* name : {"Zo", "Marlet", "Marlet Local", "Marlet Helper", "Finder", "1234", "<user> x",
                             "app#1(native) x", "12 chars", "[12 chars"}) {
        EXPECT_FALSE(FeedbackLogSanitizer::isPlausibleAppName(name)) << name;
    }
    EXPECT_FALSE(FeedbackLogSanitizer::isPlausibleAppName(std::string(61, 'a')));
    FeedbackLogSanitizer sanitizer(FeedbackLogSanitizer::Context{});
    sanitizer.registerApp(App{std::nullopt, {"Paint"}, std::nullopt});
    sanitizer.registerApp(App{std::nullopt, {"paint"}, std::nullopt});
    EXPECT_EQ(sanitizer.sanitize("Paint paint"), "app#1(unknown) app#2(unknown)")
        << "two names by letter case";
}

TEST_F(FeedbackLogSanitizerTest, WithAnEmptyContextOnlyThePatternsActAndEveryLineComesBack) {
    FeedbackLogSanitizer::Context empty;
    empty.homeDirectory = "";
    const Lines lines = {"Anna Berg on Annas-MacBook", "", "GET https://x.test/a", "mic Studio",
                         "/Users/bob/x"};
    EXPECT_THAT(scrubbed(empty, lines), ::testing::ElementsAre("Anna Berg on Annas-MacBook", "", "GET <url>",
                                                               "mic Studio", "~/<path>"));
}

TEST_F(FeedbackLogSanitizerTest, ShortNamesCountFromTheirLeastLength) {
    auto context = macContext();
    context.homeDirectory = "/h";
    context.computerNames = {"Zed", "Yo"};
    EXPECT_EQ(scrubbed(context, {"read /h/notes.txt on ZED and yo"}), Lines{"read ~/<path> on <mac> and yo"});
}

TEST_F(FeedbackLogSanitizerTest, AnotherHomeUnderThePlatformsUsersFolderIsReplacedToo) {
    auto context = macContext();
    context.homeDirectory = "/home/anna";
    EXPECT_EQ(scrubbed(context, {"read /home/bob/notes.txt and /home/anna/a.txt"}),
              Lines{"read ~/<path> and ~/<path>"});
}

} // namespace
} // namespace marlet
