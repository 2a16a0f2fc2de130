#include "feedback/FeedbackDiagnosticReportGathering.hpp"

#include "diagnostics/Health.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/HardwareModel.hpp"
#include "tests/support/AppTest.hpp"

#include <fstream>
#include <gmock/gmock.h>

namespace marlet {
namespace {

namespace Report = FeedbackDiagnosticReport;
using ::testing::ElementsAre;
using Field = Report::Field;

// The result points into the state passed in, so it is valid just as long as that state. Null
// means the section is absent, which differs from a section without fields.
const Report::Section* section(const Report::State& state, std::string_view name) {
    const auto found = std::ranges::find(state.sections, name, &Report::Section::name);
    return found == state.sections.end() ? nullptr : &*found;
}

// A missing section or field comes back as a marker text of its own, so a failed comparison tells
// which of the two was missing. Neither marker can be mistaken for "-", which the report writes
// for a value it could not read.
std::string value(const Report::State& state, std::string_view name, std::string_view key) {
    const auto* found = section(state, name);
    if (!found) {
        return "<no section>";
    }
    const auto field = std::ranges::find(found->fields, key, &Field::key);
    return field == found->fields.end() ? "<no field>" : field->value;
}

class FeedbackDiagnosticReportGatheringTest : public testing::AppTest {
protected:
    platform::AudioObjects& audio = platform.shared<platform::Audio>().objects();

    // Replaces the whole log, so lines from an earlier call in the same test cannot supply a
    // figure.
    void writeHealthLog(const std::string& text) const {
        std::filesystem::create_directories(std::filesystem::path(Health::logPath()).parent_path());
        std::ofstream(Health::logPath(), std::ios::trunc) << text;
    }
};

TEST_F(FeedbackDiagnosticReportGatheringTest, EveryKeyReadsItsOwnersValueAndOnlyItsOwn) {
    Report::Readings all;
    all.uiLanguage = "en";
    all.tapInstalled = true;
    all.tapListening = true;
    // A fuse with no reason set reads "normal", while a fuse without a reading would give "-".
    all.tapFuse = Report::Readings::TapFuse{};
    all.dictationMode = "hold";
    all.engine = "parakeet";
    all.finalRoute = "bridge";
    all.model = "parakeet-tdt-v3";
    all.language = "auto";
    // The flags start as a known false, so the rows below that set one to true change a value
    // already read and not a missing one.
    for (auto* flag :
         {&all.nativePilot, &all.liveTyping, &all.noLeadingCapital, &all.noFinalPeriod, &all.audioDucking,
          &all.history, &all.layoutFix, &all.polish, &all.quickActions, &all.cloudReplies, &all.autoInsert,
          &all.meetings, &all.meetingPolish, &all.meetingNotesCloud, &all.clipboard, &all.cursorOrb,
          &all.stats, &all.dictationMicPinned}) {
        *flag = false;
    }
    all.menuStyle = "full";
    all.dictationHotkey = Report::Shortcut{54, 0x100010, true};
    // Two levels of optional: the outer one holds a reading, the inner one says that no shortcut
    // is set, which is written as "off". Without a reading the field would be "-".
    all.commandHotkey = std::optional<Report::Shortcut>();
    all.polishHotkey = Report::Shortcut{2, 0x80000, false};
    // Transport codes are four characters long, hence the space after "usb"; the report shows the
    // name without it.
    all.dictationMicTransport = std::optional<std::uint32_t>(platform::fourCharCode("usb "));
    // The reader captures by reference, so a later change to this variable is seen by the next
    // gather without installing the reader again.
    Report::setReadingsReader([&] { return all; });
    const Report::State before = Report::gather();

    std::vector<std::string> names;
    for (const auto& s : before.sections) {
        names.push_back(s.name);
    }
    // Names and order are both fixed here. No health section is listed because this test writes no
    // health log.
    EXPECT_THAT(names, ElementsAre("app", "mac", "permissions", "input_tap", "dictation", "features",
                                   "hotkeys", "keyboard_layouts", "audio"));
    EXPECT_EQ(value(before, "hotkeys", "dictation"), "kc54/0x100010/modifier");
    EXPECT_EQ(value(before, "hotkeys", "command"), "off");
    EXPECT_EQ(value(before, "hotkeys", "polish"), "kc2/0x80000/key");
    EXPECT_EQ(value(before, "audio", "dictation_mic"), "usb");
    EXPECT_EQ(value(before, "input_tap", "fuse"), "normal");

    // Each owner's setting flipped moves its key alone.
    const std::vector<std::tuple<std::string, std::string, std::function<void(Report::Readings&)>>> rows = {
        {"app", "ui", [](auto& r) { r.uiLanguage = "ru"; }},
        {"input_tap", "installed", [](auto& r) { r.tapInstalled = false; }},
        {"input_tap", "listening", [](auto& r) { r.tapListening = false; }},
        {"dictation", "mode", [](auto& r) { r.dictationMode = "toggle"; }},
        {"dictation", "engine", [](auto& r) { r.engine = "nemotron"; }},
        {"dictation", "final_route", [](auto& r) { r.finalRoute = "whisper"; }},
        {"dictation", "model", [](auto& r) { r.model = "whisper-small"; }},
        {"dictation", "language", [](auto& r) { r.language = "ru"; }},
        {"dictation", "native_pilot", [](auto& r) { r.nativePilot = true; }},
        {"dictation", "live_typing", [](auto& r) { r.liveTyping = true; }},
        {"dictation", "no_leading_capital", [](auto& r) { r.noLeadingCapital = true; }},
        {"dictation", "no_final_period", [](auto& r) { r.noFinalPeriod = true; }},
        {"dictation", "audio_ducking", [](auto& r) { r.audioDucking = true; }},
        {"dictation", "history", [](auto& r) { r.history = true; }},
        {"features", "menu_style", [](auto& r) { r.menuStyle = "wings"; }},
        {"features", "layout_fix", [](auto& r) { r.layoutFix = true; }},
        {"features", "polish", [](auto& r) { r.polish = true; }},
        {"features", "quick_actions", [](auto& r) { r.quickActions = true; }},
        {"features", "cloud_replies", [](auto& r) { r.cloudReplies = true; }},
        {"features", "auto_insert", [](auto& r) { r.autoInsert = true; }},
        {"features", "meetings", [](auto& r) { r.meetings = true; }},
        {"features", "meeting_polish", [](auto& r) { r.meetingPolish = true; }},
        {"features", "meeting_notes_cloud", [](auto& r) { r.meetingNotesCloud = true; }},
        {"features", "clipboard", [](auto& r) { r.clipboard = true; }},
        {"features", "cursor_orb", [](auto& r) { r.cursorOrb = true; }},
        {"features", "stats", [](auto& r) { r.stats = true; }},
        {"hotkeys", "command",
         [](auto& r) {
             r.commandHotkey = Report::Shortcut{49, 0x100000, false};
         }},
        {"audio", "dictation_mic_pinned", [](auto& r) { r.dictationMicPinned = true; }},
        {"audio", "dictation_mic", [](auto& r) { r.dictationMicTransport = std::optional<std::uint32_t>(); }},
    };
    // A row names the one field that its change may move. The readings are copied before the
    // change and put back after the gather, so rows do not add up and their order has no effect.
    for (const auto& [name, key, flip] : rows) {
        const Report::Readings saved = all;
        flip(all);
        const Report::State after = Report::gather();
        all = saved;
        for (const auto& s : before.sections) {
            for (const auto& f : s.fields) {
                // Compares against the first report field by field, in both directions: the named
                // field must differ and the rest must not. A field that vanished from the second
                // report gives a marker text, so it counts as moved too. This catches two keys
                // wired to the same reading.
                const bool moved = value(after, s.name, f.key) != f.value;
                EXPECT_EQ(moved, s.name == name && f.key == key)
                    << name << "." << key << " moved " << s.name << "." << f.key;
            }
        }
    }
}

TEST_F(FeedbackDiagnosticReportGatheringTest, TheFuseTellsItsFirstReasonAndAMissingReaderWritesDashes) {
    Report::Readings readings;
    // With several reasons set, the first one in member order wins. All three give
    // "off-long-rest"; clearing the first leaves "off-temporarily", and with the third alone it is
    // "typing-layers-paused".
    readings.tapFuse = Report::Readings::TapFuse{true, true, true};
    Report::setReadingsReader([&] { return readings; });
    EXPECT_EQ(value(Report::gather(), "input_tap", "fuse"), "off-long-rest");
    readings.tapFuse = Report::Readings::TapFuse{false, true, true};
    EXPECT_EQ(value(Report::gather(), "input_tap", "fuse"), "off-temporarily");
    readings.tapFuse = Report::Readings::TapFuse{false, false, true};
    EXPECT_EQ(value(Report::gather(), "input_tap", "fuse"), "typing-layers-paused");

    // Without a reader the keys stay in the report with "-" as their value, so a reading that is
    // not there cannot pass for a setting that is off.
    Report::setReadingsReader(nullptr);
    const auto state = Report::gather();
    for (auto [name, key] : {std::pair{"app", "ui"},
                             {"dictation", "model"},
                             {"features", "polish"},
                             {"hotkeys", "dictation"},
                             {"audio", "dictation_mic"},
                             {"input_tap", "fuse"}}) {
        EXPECT_EQ(value(state, name, key), "-") << name << "." << key;
    }
}

TEST_F(FeedbackDiagnosticReportGatheringTest, TheMacItsPermissionsLayoutsAndDevicesAreReadFromThePlatform) {
    platform::HardwareModel::current().scriptModel("Mac14,2");
    desktop.permissions().setAccessibilityTrusted(false);
    desktop.permissions().setMicrophoneStatus(platform::Permissions::MicrophoneStatus::notDetermined);
    desktop.permissions().setScreenCaptureGranted(true);
    // The device names must not show up in the report, so the outputs below are described by
    // transport type alone.
    audio.addDevice(platform::AudioDeviceDescription::output("phones", "Anna’s AirPods",
                                                             platform::AudioTransport::bluetooth));
    // "zzzz" is a code that the transport table does not know, which puts this device under
    // "other".
    audio.addDevice(
        platform::AudioDeviceDescription::output("hdmi", "Screen", platform::fourCharCode("zzzz")));
    audio.addDevice(platform::AudioDeviceDescription::output("spk2", "Desk Speakers"));
    auto state = Report::gather();
    EXPECT_EQ(value(state, "mac", "model"), "Mac14,2");
    EXPECT_EQ(value(state, "permissions", "accessibility"), "denied");
    EXPECT_EQ(value(state, "permissions", "microphone"), "not-asked");
    EXPECT_EQ(value(state, "permissions", "screen_recording"), "granted");
    EXPECT_EQ(value(state, "keyboard_layouts", "enabled"),
              "com.apple.keylayout.US,com.apple.keylayout.Russian");
    EXPECT_EQ(value(state, "audio", "inputs"), "built-in");
    // Types are sorted by name and repeats are folded into a count. The speaker added above
    // without a transport is built-in, as is the output that was there from the start, hence
    // "built-inx2".
    EXPECT_EQ(value(state, "audio", "outputs"), "bluetooth,built-inx2,other");
    EXPECT_EQ(value(state, "audio", "default_input"), "built-in");
    EXPECT_EQ(value(state, "features", "log_user_text"), "off");
    EXPECT_FALSE(state.logUserText);

    // The second half takes sources away: no model and no input device must each give "-" and not
    // an empty value.
    platform::HardwareModel::current().scriptModel(std::nullopt);
    audio.removeDevice(platform::AudioDeviceDescription::builtInMicrophoneUID);
    // This setting reaches the report twice, as a field for the reader and as a flag on the state,
    // and the two must agree.
    platform::Defaults::standard().set(Log::userTextDefaultsKey, true);
    state = Report::gather();
    EXPECT_EQ(value(state, "mac", "model"), "-");
    EXPECT_EQ(value(state, "audio", "inputs"), "-");
    EXPECT_EQ(value(state, "audio", "default_input"), "-");
    EXPECT_EQ(value(state, "features", "log_user_text"), "on");
    EXPECT_TRUE(state.logUserText);
    // Layout names that may stay readable inside quotes. They are display names, unlike the
    // identifiers listed in the keyboard_layouts section.
    EXPECT_EQ(Report::keptQuoteNames(), (std::set<std::string>{"Russian", "U.S."}));
}

TEST_F(FeedbackDiagnosticReportGatheringTest, TheHealthSectionTakesTheNewestFiguresThatPassTheirPatterns) {
    EXPECT_EQ(section(Report::gather(), "health"), nullptr) << "no health log";
    // The newest line has no figures, so the search goes back to the 09:00 line and finds 100
    // there.
    writeHealthLog("09:00 tick app_mb=100\n09:01 no figures here\n");
    EXPECT_THAT(section(Report::gather(), "health")->fields, ElementsAre(Field{"app_mb", "100"}));
    // One passing token is enough for a line to be chosen. The 09:02 line loses app_mb because "x"
    // is no figure but keeps cpu, and the older app_mb=100 is not merged in.
    writeHealthLog("09:00 tick app_mb=100\n09:02 tick app_mb=x cpu=12p\n");
    EXPECT_THAT(section(Report::gather(), "health")->fields, ElementsAre(Field{"cpu", "12p"}));
    writeHealthLog("09:02 tick app_mb=x\n");
    EXPECT_EQ(section(Report::gather(), "health"), nullptr) << "no token passes";
    // Tokens are judged one by one, and a refused one does not stop those after it. Refused here
    // are a two-letter unit, a capital in the key, a word without a value, a value without a key,
    // a second equals sign and a ten-digit number.
    EXPECT_THAT(Report::healthFields("t  app_mb=512 cpu=12pc Key=1 swap=3 lone =5 k=v=1 rss=1234567890 ok=7"),
                ElementsAre(Field{"app_mb", "512"}, Field{"swap", "3"}, Field{"ok", "7"}));
}

TEST(FeedbackDiagnosticReportFormsTest, UptimesShortcutsTransportsAndSummariesHaveTheirForms) {
    // At most the two largest units are shown and the rest is cut, not rounded: 90061 seconds are
    // one day, one hour, one minute and one second, and give "1d1h". A zero in the second place
    // stays, as in "1h0m".
    const std::pair<std::int64_t, const char*> uptimes[] = {
        {0, "0m"},         {3599, "59m"},   {3600, "1h0m"}, {3660, "1h1m"},
        {86399, "23h59m"}, {86400, "1d0h"}, {90061, "1d1h"}};
    for (const auto& [seconds, text] : uptimes) {
        EXPECT_EQ(Report::formatUptime(seconds), text) << seconds;
    }
    EXPECT_EQ(Report::describeShortcut(Report::Shortcut{54, 0x100010, true}), "kc54/0x100010/modifier");
    EXPECT_EQ(Report::describeShortcut(std::nullopt), "off");
    EXPECT_EQ(Report::transportName(platform::fourCharCode("blea")), "bluetooth");
    EXPECT_EQ(Report::transportName(platform::fourCharCode("dprt")), "display");
    EXPECT_EQ(Report::transportName(platform::fourCharCode("ccwl")), "continuity");
    EXPECT_EQ(Report::transportName(platform::fourCharCode("abcd")), "other");
    // A device whose transport cannot be read falls under the same name as an unknown code.
    EXPECT_EQ(Report::transportName(std::nullopt), "other");
    EXPECT_EQ(Report::deviceTypeSummary({"built-in", "bluetooth", "built-in"}), "bluetooth,built-inx2");
    EXPECT_EQ(Report::deviceTypeSummary({}), "");
}

TEST_F(FeedbackDiagnosticReportGatheringTest, TheUptimeRunsOnTheRuntimeClock) {
    const double started = clock.uptime();
    clock.advance(3599);
    EXPECT_EQ(Report::processUptime(started), 3599);
    clock.advance(1);
    EXPECT_EQ(Report::processUptime(started), 3600);
    // A start later than now is clamped to zero, so the report cannot show a negative uptime.
    EXPECT_EQ(Report::processUptime(clock.uptime() + 5), 0) << "a start ahead of the clock";
    EXPECT_EQ(Report::processUptime(std::nullopt), std::nullopt);
    // A start of zero is taken as not recorded, the same as no start at all, and gives no uptime.
    EXPECT_EQ(Report::processUptime(0.0), std::nullopt);
}

} // namespace
} // namespace marlet
