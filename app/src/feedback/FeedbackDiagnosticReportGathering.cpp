/*
 * Collects the facts of a diagnostic report into a State, one section per subject, from three
 * sources: the app's settings as Readings, live queries to the desktop, audio and process layers,
 * and the end of the health log. The app registers a reader with setReadingsReader; gather calls
 * it once and hands the same Readings to the section builders that need them. Until a reader is
 * registered, the settings show as "-". Sections give audio devices by type and keyboard layouts
 * by id, while their names leave only through the functions that list them.
 */
#include "feedback/FeedbackDiagnosticReportGathering.hpp"

#include "common/AppIdentity.hpp"
#include "common/Autostart.hpp"
#include "common/Log.hpp"
#include "diagnostics/CrashDiagnostics.hpp"
#include "diagnostics/Health.hpp"
#include "feedback/FeedbackDiagnostics.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/HardwareModel.hpp"
#include "platform/foundation/ProcessTable.hpp"
#include "platform/foundation/Regex.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <map>
#include <unistd.h>

namespace marlet::FeedbackDiagnosticReport {
namespace {

using platform::AudioObjectID;
using platform::AudioPropertyAddress;
namespace AudioScope = platform::AudioScope;
namespace AudioSelector = platform::AudioSelector;

constexpr std::string_view missing = "-";
constexpr std::size_t healthLogLines = 20;
constexpr std::size_t healthLogBytes = 8192;

// The registered reader and the lock that guards it, held only while the reader is replaced or
// copied.
struct ReaderSlot {
    std::mutex lock;
    ReadingsReader reader;
};

ReaderSlot& slot() {
    return platform::Platform::current().shared<ReaderSlot>();
}

std::string text(const std::optional<std::string>& value) {
    return value ? *value : std::string(missing);
}

// An unread switch gives "-", so it is not mistaken for one that is off.
std::string switchText(std::optional<bool> value) {
    return value ? std::string(onOff(*value)) : std::string(missing);
}

std::string number(const std::optional<std::int64_t>& value) {
    return value ? std::to_string(*value) : std::string(missing);
}

// Names one state when several hold, in order of precedence: a long rest hides a temporary
// switch-off, and either hides a typing pause. With longRest and typingPauseWindow both set, the
// text is "off-long-rest".
std::string fuseText(const std::optional<Readings::TapFuse>& fuse) {
    if (!fuse) {
        return std::string(missing);
    }
    if (fuse->longRest) {
        return "off-long-rest";
    }
    if (fuse->tapOffWindow) {
        return "off-temporarily";
    }
    return fuse->typingPauseWindow ? "typing-layers-paused" : "normal";
}

// The outer optional tells whether the shortcut was read, the inner one whether it is set: unread
// gives "-", read but unset gives "off".
std::string hotkeyText(const std::optional<std::optional<Shortcut>>& hotkey) {
    return hotkey ? describeShortcut(*hotkey) : std::string(missing);
}

std::string microphoneStatus(platform::Permissions::MicrophoneStatus status) {
    using Status = platform::Permissions::MicrophoneStatus;
    switch (status) {
    case Status::notDetermined:
        return "not-asked";
    case Status::restricted:
        return "restricted";
    case Status::denied:
        return "denied";
    case Status::authorized:
        return "granted";
    }
    return "unknown";
}

platform::AudioObjects& audioObjects() {
    return platform::Platform::current().shared<platform::Audio>().objects();
}

AudioPropertyAddress global(std::uint32_t selector) {
    return {selector, AudioScope::global, platform::mainElement};
}

std::optional<std::uint32_t> transportOf(AudioObjectID device) {
    auto code = audioObjects().uint32Property(device, global(AudioSelector::transportType));
    return code ? std::optional(*code) : std::nullopt;
}

// A default device that cannot be read is "-"; one whose transport cannot be read is "other".
std::string defaultDeviceTransport(std::uint32_t selector) {
    auto device = audioObjects().uint32Property(platform::AudioObject::system, global(selector));
    // The read can succeed and still name no device, so both cases are tested before the transport
    // is asked for.
    if (!device || *device == platform::AudioObject::unknown) {
        return std::string(missing);
    }
    return transportName(transportOf(*device));
}

// Asks only for the size of the stream list in one scope, since a single stream already makes it
// non-zero. A failed query counts as no streams.
bool hasStreams(AudioObjectID device, std::uint32_t scope) {
    auto size =
        audioObjects().propertyDataSize(device, {AudioSelector::streams, scope, platform::mainElement});
    return size && *size != 0;
}

Section appSection(const FeedbackDiagnostics& diagnostics, const Readings& readings) {
    Section section{"app",
                    {{"version", text(diagnostics.appVersion)},
                     {"commit", text(diagnostics.buildCommit)},
                     {"ui", text(readings.uiLanguage)},
                     {"build", AppIdentity::isLocal() ? "local" : "release"}}};
    // Uptime is left out when it cannot be worked out, unlike the optional values above, which
    // then show "-".
    if (auto uptime = processUptime()) {
        section.fields.push_back({"uptime", formatUptime(*uptime)});
    }
    return section;
}

Section macSection(const FeedbackDiagnostics& diagnostics) {
    return {"mac",
            {{"model", text(platform::HardwareModel::current().model())},
             {"macos", text(diagnostics.osVersion)},
             {"arch", std::string(architectureNames.rawValue(diagnostics.architecture))},
             {"memory_gib", number(diagnostics.memoryGiB)}}};
}

Section permissionsSection() {
    auto& desktop = platform::Desktop::current();
    const auto& permissions = desktop.permissions();
    // Accessibility and screen recording answer only yes or no, so they have no "not-asked" state
    // as the microphone does.
    return {"permissions",
            {{"accessibility", permissions.isAccessibilityTrusted() ? "granted" : "denied"},
             {"microphone", microphoneStatus(permissions.microphoneStatus())},
             {"screen_recording", permissions.preflightScreenCapture() ? "granted" : "denied"}}};
}

// Secure input is asked of the desktop at this moment, while the other fields come from the
// readings and may be slightly older.
Section inputTapSection(const Readings& readings) {
    return {"input_tap",
            {{"installed", switchText(readings.tapInstalled)},
             {"listening", switchText(readings.tapListening)},
             {"fuse", fuseText(readings.tapFuse)},
             {"secure_input",
              std::string(onOff(platform::Desktop::current().inputEvents().isSecureEventInputEnabled()))}}};
}

Section dictationSection(const Readings& readings) {
    return {"dictation",
            {{"mode", text(readings.dictationMode)},
             {"engine", text(readings.engine)},
             {"final_route", text(readings.finalRoute)},
             {"model", text(readings.model)},
             {"language", text(readings.language)},
             {"native_pilot", switchText(readings.nativePilot)},
             {"live_typing", switchText(readings.liveTyping)},
             {"no_leading_capital", switchText(readings.noLeadingCapital)},
             {"no_final_period", switchText(readings.noFinalPeriod)},
             {"audio_ducking", switchText(readings.audioDucking)},
             {"history", switchText(readings.history)}}};
}

// Crash reports, autostart and dictated-text logging are asked of their own modules, so these
// three show on or off even when no reader is registered.
Section featuresSection(const Readings& readings) {
    return {"features",
            {{"menu_style", text(readings.menuStyle)},
             {"layout_fix", switchText(readings.layoutFix)},
             {"polish", switchText(readings.polish)},
             {"quick_actions", switchText(readings.quickActions)},
             {"cloud_replies", switchText(readings.cloudReplies)},
             {"auto_insert", switchText(readings.autoInsert)},
             {"meetings", switchText(readings.meetings)},
             {"meeting_polish", switchText(readings.meetingPolish)},
             {"meeting_notes_cloud", switchText(readings.meetingNotesCloud)},
             {"clipboard", switchText(readings.clipboard)},
             {"cursor_orb", switchText(readings.cursorOrb)},
             {"crash_reports", std::string(onOff(CrashDiagnostics::isEnabled()))},
             {"stats", switchText(readings.stats)},
             {"autostart", std::string(onOff(Autostart::isEnabled()))},
             {"log_user_text", std::string(onOff(Log::logsUserText()))}}};
}

Section layoutsSection() {
    std::vector<std::string> ids;
    for (const auto& source : keyboardInputSources()) {
        ids.push_back(source.id);
    }
    return {"keyboard_layouts", {{"enabled", platform::Text::joined(ids, ",")}}};
}

Section audioSection(const Readings& readings) {
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    // A device with streams in both directions counts in both lists, and one with none counts in
    // neither. Only the type is kept, so a device name, which can contain a person's name, stays
    // out of the section.
    for (const auto& device : audioDevices()) {
        if (device.input) {
            inputs.push_back(device.type);
        }
        if (device.output) {
            outputs.push_back(device.type);
        }
    }
    const auto summary = [](const std::vector<std::string>& types) {
        auto text = deviceTypeSummary(types);
        return text.empty() ? std::string(missing) : text;
    };
    std::string microphone(missing);
    // Both levels must hold a value. An unread microphone and one without a transport give "-",
    // while a code outside the table gives "other".
    if (readings.dictationMicTransport && *readings.dictationMicTransport) {
        microphone = transportName(**readings.dictationMicTransport);
    }
    return {"audio",
            {{"inputs", summary(inputs)},
             {"outputs", summary(outputs)},
             {"default_input", defaultDeviceTransport(AudioSelector::defaultInputDevice)},
             {"default_output", defaultDeviceTransport(AudioSelector::defaultOutputDevice)},
             {"dictation_mic", microphone},
             {"dictation_mic_pinned", switchText(readings.dictationMicPinned)}}};
}

// Takes the newest line with an app_mb entry from the end of the health log. An unreadable log, no
// such line, or no token that healthField accepts means no section at all, not an empty one.
std::optional<Section> healthSection() {
    const auto lines = readLogTail(Health::logPath(), healthLogLines, healthLogBytes);
    if (!lines) {
        return std::nullopt;
    }
    const auto line = std::ranges::find_if(lines->rbegin(), lines->rend(), [](const std::string& candidate) {
        // The leading space makes the key start a token, so "x_app_mb=5" does not match.
        return candidate.find(" app_mb=") != std::string::npos;
    });
    if (line == lines->rend()) {
        return std::nullopt;
    }
    auto fields = healthFields(*line);
    return fields.empty() ? std::nullopt : std::optional(Section{"health", std::move(fields)});
}

} // namespace

void setReadingsReader(ReadingsReader reader) {
    auto& held = slot();
    std::lock_guard lock(held.lock);
    held.reader = std::move(reader);
}

Readings readings() {
    // The reader is copied under the lock and called after its release. Called under the lock, a
    // slow reader would hold up setReadingsReader, and one that called setReadingsReader itself
    // would deadlock on the mutex.
    ReadingsReader reader;
    {
        auto& held = slot();
        std::lock_guard lock(held.lock);
        reader = held.reader;
    }
    return reader ? reader() : Readings{};
}

State gather() {
    return gather(readings());
}

// Sections keep this order, with health last when there is one. Permissions, layouts and audio are
// still read live, so passing the same values twice can give different states.
State gather(const Readings& values) {
    const FeedbackDiagnostics diagnostics = FeedbackDiagnostics::current();
    State state;
    state.sections = {appSection(diagnostics, values),
                      macSection(diagnostics),
                      permissionsSection(),
                      inputTapSection(values),
                      dictationSection(values),
                      featuresSection(values),
                      {"hotkeys",
                       {{"dictation", hotkeyText(values.dictationHotkey)},
                        {"command", hotkeyText(values.commandHotkey)},
                        {"polish", hotkeyText(values.polishHotkey)}}},
                      layoutsSection(),
                      audioSection(values)};
    if (auto health = healthSection()) {
        state.sections.push_back(std::move(*health));
    }
    state.logUserText = Log::logsUserText();
    return state;
}

std::vector<KeyboardInputSource> keyboardInputSources() {
    std::vector<KeyboardInputSource> sources;
    for (const auto& source : platform::Desktop::current().inputSources().list(false)) {
        // A source without an id is dropped, but one without a name stays, its name absent instead
        // of empty, which is what keptQuoteNames tests.
        if (source.id.empty()) {
            continue;
        }
        sources.push_back(
            {source.id, source.localizedName.empty() ? std::nullopt : std::optional(source.localizedName)});
    }
    return sources;
}

// Only names of sources whose id begins with "com.apple." are kept, so the name of a layout from
// elsewhere is not added. Sources that share a name give one entry.
std::set<std::string> keptQuoteNames() {
    std::set<std::string> names;
    for (const auto& source : keyboardInputSources()) {
        if (source.id.starts_with("com.apple.") && source.localizedName) {
            names.insert(*source.localizedName);
        }
    }
    return names;
}

std::vector<FeedbackLogSanitizer::AudioDevice> audioDevices() {
    auto& objects = audioObjects();
    const auto ids =
        objects.objectListProperty(platform::AudioObject::system, global(AudioSelector::devices));
    std::vector<FeedbackLogSanitizer::AudioDevice> devices;
    // A device list that cannot be read counts as empty, so callers see no devices instead of an
    // error.
    for (AudioObjectID id : ids.value_or(std::vector<AudioObjectID>{})) {
        auto name = objects.stringProperty(id, global(AudioSelector::name));
        // A device without a readable name is skipped whole, so it is missing from the audio
        // section's counts as well.
        if (!name) {
            continue;
        }
        devices.push_back({*name, transportName(transportOf(id)), hasStreams(id, AudioScope::input),
                           hasStreams(id, AudioScope::output)});
    }
    return devices;
}

// Several codes can share one word, as "blue" and "blea" both give "bluetooth". An absent code and
// one not in the table both give "other".
std::string transportName(std::optional<std::uint32_t> code) {
    static const std::map<std::uint32_t, std::string_view> names = {
        {platform::fourCharCode("bltn"), "built-in"},   {platform::fourCharCode("usb "), "usb"},
        {platform::fourCharCode("blue"), "bluetooth"},  {platform::fourCharCode("blea"), "bluetooth"},
        {platform::fourCharCode("airp"), "airplay"},    {platform::fourCharCode("hdmi"), "display"},
        {platform::fourCharCode("dprt"), "display"},    {platform::fourCharCode("thun"), "thunderbolt"},
        {platform::fourCharCode("pci "), "pci"},        {platform::fourCharCode("1394"), "firewire"},
        {platform::fourCharCode("virt"), "virtual"},    {platform::fourCharCode("grup"), "aggregate"},
        {platform::fourCharCode("fgrp"), "aggregate"},  {platform::fourCharCode("ccwd"), "continuity"},
        {platform::fourCharCode("ccwl"), "continuity"},
    };
    const auto found = code ? names.find(*code) : names.end();
    return std::string(found == names.end() ? "other" : found->second);
}

// Turns the start time from clock ticks into seconds: 250000 ticks at 100 per second give 2500. A
// missing or zero start, or a rate that is not positive, gives none, which also keeps the division
// valid.
std::optional<double> processStartUptime() {
    const auto ticks = platform::ProcessTable::startTime(::getpid());
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    if (!ticks || *ticks == 0 || perSecond <= 0) {
        return std::nullopt;
    }
    return static_cast<double>(*ticks) / static_cast<double>(perSecond);
}

// Both times must count from the same origin. A start of 2500 and a clock at 6100.9 give 3600,
// with the fraction dropped.
std::optional<std::int64_t> processUptime(std::optional<double> started) {
    if (!started || *started <= 0) {
        return std::nullopt;
    }
    const double seconds = platform::Clock::active().uptime() - *started;
    // A start slightly ahead of the clock counts as 0, so the age is never negative.
    return seconds < 0 ? 0 : static_cast<std::int64_t>(seconds);
}

// Shows at most two units and cuts instead of rounding: 59 gives "0m", 5000 gives "1h23m" and
// 90000 gives "1d1h".
std::string formatUptime(std::int64_t seconds) {
    if (seconds < 3600) {
        return std::to_string(seconds / 60) + "m";
    }
    if (seconds < 86400) {
        return std::to_string(seconds / 3600) + "h" + std::to_string(seconds % 3600 / 60) + "m";
    }
    return std::to_string(seconds / 86400) + "d" + std::to_string(seconds % 86400 / 3600) + "h";
}

// Writes the key code in decimal and the modifiers in hex: code 49 with modifiers 0x100000 gives
// "kc49/0x100000/key". The result uses only characters that cleanValue lets through.
std::string describeShortcut(const std::optional<Shortcut>& shortcut) {
    if (!shortcut) {
        return "off";
    }
    // A 64-bit value needs at most 16 hex digits and the terminator, so it fits uncut.
    char flags[24];
    std::snprintf(flags, sizeof flags, "%llx", static_cast<unsigned long long>(shortcut->modifiers));
    return "kc" + std::to_string(shortcut->keyCode) + "/0x" + flags + "/" +
           (shortcut->isModifierOnly ? "modifier" : "key");
}

// The sorted map makes the text independent of device order: usb, built-in, usb becomes
// "built-in,usbx2".
std::string deviceTypeSummary(const std::vector<std::string>& types) {
    std::map<std::string, int> counts;
    for (const auto& type : types) {
        ++counts[type];
    }
    std::vector<std::string> parts;
    for (const auto& [type, count] : counts) {
        parts.push_back(count == 1 ? type : type + "x" + std::to_string(count));
    }
    return platform::Text::joined(parts, ",");
}

// Keeps the tokens healthField accepts, in their order. A plain word, or the empty token between
// two spaces, is passed over without ending the scan.
std::vector<Field> healthFields(std::string_view line) {
    std::vector<Field> fields;
    while (!line.empty()) {
        const auto end = line.find(' ');
        if (auto field = healthField(line.substr(0, end))) {
            fields.push_back(std::move(*field));
        }
        line = end == std::string_view::npos ? std::string_view{} : line.substr(end + 1);
    }
    return fields;
}

// Accepts "app_mb=212", or digits followed by one lower-case letter. "=5", "app_mb=" and a bare
// word leave fewer than two parts, and "a=b=c" splits at the first sign and fails because "b=c" is
// no number.
std::optional<Field> healthField(std::string_view token) {
    // Both patterns are compiled once, on the first call, and dereferenced unchecked, so an edited
    // pattern must still be valid.
    static const auto key = *platform::Regex::compile(R"(\A[a-z_]{1,24}\z)");
    static const auto value = *platform::Regex::compile(R"(\A[0-9]{1,9}[a-z]?\z)");
    std::vector<std::string_view> parts;
    const auto equals = token.find('=');
    for (auto part : {token.substr(0, equals),
                      equals == std::string_view::npos ? std::string_view{} : token.substr(equals + 1)}) {
        if (!part.empty()) {
            parts.push_back(part);
        }
    }
    if (parts.size() != 2 || !key.matchesWhole(parts[0]) || !value.matchesWhole(parts[1])) {
        return std::nullopt;
    }
    return Field{std::string(parts[0]), std::string(parts[1])};
}

} // namespace marlet::FeedbackDiagnosticReport
