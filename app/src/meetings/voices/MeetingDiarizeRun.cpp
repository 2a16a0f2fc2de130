/*
 * Runs the voice splitter on a recording and turns its JSON answer into speaker segments sorted by
 * start time. The run function checks the user's setting, then picks the path: a developer's tool
 * is launched directly, while the bundled one passes the breaker and disk space checks and goes
 * through VoiceSplitter::run. Both paths end in parseAndLog, which reads the output before its
 * file is removed. In a RunResult the first flag marks a run that was put off or cut short, and
 * the second one a run whose tool finished. A plain empty result means that the feature is off, no
 * tool was found, or the tool failed.
 */
#include "common/DeveloperRoot.hpp"
#include "common/Log.hpp"
#include "common/StringFormat.hpp"
#include "meetings/MeetingDiarize.hpp"
#include "meetings/MeetingTranscriberText.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/foundation/Process.hpp"
#include "platform/runtime/Clock.hpp"

#include <algorithm>
#include <set>
#include <unistd.h>

namespace marlet::MeetingDiarize {

namespace fs = std::filesystem;
using platform::Files;
using DiarizeOutcome = VoiceSplitter::RunOutcome::Kind;

namespace {

// Seconds to wait, after the kill, for the process to be gone before its output file is deleted.
inline constexpr double diarizeKillGrace = 5;
// The tool's answer lists segments; anything near this size is not its answer.
inline constexpr std::size_t diarizeOutputLimit = 64 << 20;

// Runs a tool that is not in the bundle. The breaker, the free space check and the models folder
// play no part here. Each way out removes the output file, and a launch failure, a missed deadline
// or a bad ending gives an empty result.
RunResult runDeveloperTool(const fs::path& recording, const Tool& tool, double deadline, double started) {
    // The random name keeps two runs at the same time from writing to one file.
    const auto output =
        Files::temporaryDirectory() / ("marlet-diar-" + platform::Crypto::uuidString() + ".json");
    platform::Process::Options options;
    options.executable = tool.path;
    options.arguments = arguments(recording, output, std::nullopt);
    options.environment = platform::Environment::current().all();
    auto launched = platform::Process::launch(options);
    if (!launched) {
        Log::write("meeting/voices: the developer's tool did not start");
        VoiceSplitter::removeQuietly(output);
        return {};
    }
    auto process = launched->process;
    // No value means that the deadline passed with the process still running.
    auto end = process->waitUntilExit(deadline);
    if (!end) {
        process->kill();
        process->waitUntilExit(diarizeKillGrace);
        Log::write(formatString(
            "meeting/voices: the developer's tool was stopped at its deadline of %.0f s - the far "
            "side keeps one label",
            {deadline}));
        VoiceSplitter::removeQuietly(output);
        return {};
    }
    if (end->reason != platform::Process::Termination::Reason::exit || end->status != 0) {
        Log::write("meeting/voices: the developer's tool ended with status " + std::to_string(end->status) +
                   " - the far side keeps one label");
        VoiceSplitter::removeQuietly(output);
        return {};
    }
    // The answer must be read before the next line deletes it. An answer that cannot be parsed
    // leaves segments empty, yet the result still says that the tool finished.
    auto segments = parseAndLog(output, started);
    VoiceSplitter::removeQuietly(output);
    return {segments, false, true};
}

} // namespace

// The values are matched by position, so their order must follow the fields of RunSetting. The
// empty repair action makes runTool use repairInBackground. The final true makes run work out the
// deadline from the recording, so the 120 before it is not used.
RunSetting RunSetting::standard() {
    return RunSetting{MeetingDiarize::tool(),
                      VoiceSplitterArtifact::pinned(),
                      VoiceSplitter::supportDirectory(),
                      VoiceSplitterManifest::files(),
                      VoiceSplitter::isSupportedSystem(),
                      &platform::Defaults::standard(),
                      VoiceSplitterBreaker::current(),
                      {},
                      120,
                      true};
}

// A setting that was never stored counts as on.
bool enabled() {
    return platform::Defaults::standard().boolValue(enabledKey).value_or(true);
}

fs::path bundleURL() {
    return platform::Bundle::main().bundlePath();
}

std::optional<fs::path> toolInBundle(const fs::path& bundle) {
    auto path = bundle / VoiceSplitter::toolPathInBundle;
    return platform::Files::isExecutableFile(path) ? std::optional(path) : std::nullopt;
}

// Only builds the path. Whether an executable is there is for the callers to check.
std::optional<std::string> developerToolPath() {
    return DeveloperRoot::appending("release/" + std::string(developerPackage) + "/.build/release/" +
                                    std::string(VoiceSplitter::toolName));
}

// The bundled tool wins over the developer's one. The flag stored with the path later decides
// which way run launches it.
std::optional<Tool> tool() {
    if (auto bundled = toolInBundle(bundleURL())) {
        return Tool{bundled->string(), true};
    }
    if (auto developer = developerToolPath(); developer && platform::Files::isExecutableFile(*developer)) {
        return Tool{*developer, false};
    }
    return std::nullopt;
}

// A developer's tool only has to be executable. The bundled one also needs a supported system and
// installed models, and when it exists without them the developer's tool is not tried instead.
bool isReady() {
    if (!toolInBundle(bundleURL())) {
        auto developer = developerToolPath();
        return developer && platform::Files::isExecutableFile(*developer);
    }
    return VoiceSplitter::isSupportedSystem() &&
           VoiceSplitter::installedModels(VoiceSplitterArtifact::pinned(), VoiceSplitter::supportDirectory());
}

std::optional<std::string> readyToolPath() {
    auto found = tool();
    return found && isReady() ? std::optional(found->path) : std::nullopt;
}

// Two minutes plus a twentieth of the recording, held between 120 and 900 seconds. An hour gives
// 120 + 180 = 300, and the ceiling is reached at 15600 seconds. A negative length counts as zero.
double deadline(double recordingSeconds) {
    return std::clamp(120 + 0.05 * std::max(recordingSeconds, 0.0), 120.0, 900.0);
}

std::vector<std::string> arguments(const fs::path& recording, const fs::path& output,
                                   const std::optional<fs::path>& models) {
    std::vector<std::string> list = {"process",     recording.string(),     "--mode",   "offline",
                                     "--threshold", std::string(threshold), "--output", output.string()};
    // Without a folder the option is left out altogether, which is how the developer's tool is
    // called.
    if (models) {
        list.insert(list.end(), {"--models-dir", models->string()});
    }
    return list;
}

// The checks run from cheap to costly, and force skips just one of them, the open breaker. The
// user's setting and the free space check still hold on a forced run.
RunResult run(const fs::path& recording, bool force, const RunSetting& setting) {
    if (!setting.defaults->boolValue(enabledKey).value_or(true)) {
        return {};
    }
    if (!setting.tool) {
        Log::write("meeting/voices: this build has no voice splitter - the far side keeps one label");
        return {};
    }
    const double length = MeetingTranscriber::wavSeconds(recording);
    const double limit = setting.deadlineFromRecording ? deadline(length) : setting.deadline;
    const double started = platform::Clock::active().uptime();
    if (!setting.tool->bundled) {
        return runDeveloperTool(recording, *setting.tool, limit, started);
    }
    if (setting.breaker.isOpen() && !force) {
        Log::write("voice splitter: paused after " + std::to_string(VoiceSplitterBreaker::limit) +
                   " runs stopped at their deadline - not run for this transcript; a redo runs it");
        return {std::nullopt, true, false};
    }
    // The need grows with the recording: 3600 seconds add 230,400,000 bytes to the fixed reserve.
    const auto needed =
        static_cast<std::int64_t>(std::max(length, 0.0) * 64000) + VoiceSplitter::reservedFreeBytes;
    // When the free space cannot be read, the run goes ahead instead of being put off.
    if (auto free = VoiceSplitter::freeBytes(setting.support); free && *free < needed) {
        Log::write("voice splitter: deferred: " + std::to_string(*free) + " bytes free, " +
                   std::to_string(needed) +
                   " needed for its copy and the recording - not run for this transcript; a redo runs it");
        return {std::nullopt, true, false};
    }
    // The two callbacks exist because the models and run folders are known only inside runTool.
    // The first builds the arguments for them, the second reads the answer while the run folder
    // still exists.
    auto [outcome, segments] = VoiceSplitter::run<std::vector<Segment>>(
        setting.tool->path, setting.artifact, setting.support, setting.files, setting.supportedSystem,
        *setting.defaults, setting.repair, limit,
        [&](const fs::path& models, const fs::path& runFolder) {
            return arguments(recording, runFolder / outputName, models);
        },
        [&](const fs::path& runFolder) { return readOutput(runFolder, started); });
    switch (outcome.kind) {
    case DiarizeOutcome::finished:
        // Clearing the count here is what makes the breaker count timeouts in a row. Other endings
        // leave it as it is.
        setting.breaker.reset();
        return {segments, false, true};
    case DiarizeOutcome::refused:
        return {std::nullopt, true, false};
    // An error status from the tool gives a plain empty result, without the flag that the
    // interrupted and absent cases set.
    case DiarizeOutcome::failed:
        Log::write("meeting/voices: the voice splitter ended badly (" + outcome.reason +
                   ") - the far side keeps one label");
        return {};
    case DiarizeOutcome::interrupted:
        Log::write("meeting/voices: the voice splitter was interrupted (" + outcome.reason +
                   ") - the far side keeps one label");
        return {std::nullopt, true, false};
    case DiarizeOutcome::absent:
        Log::write(
            "meeting/voices: the voice splitter's models are not here yet - the far side keeps one label");
        return {std::nullopt, true, false};
    case DiarizeOutcome::timedOut:
        // A true answer means that this timeout opened the breaker, so the pause is logged at that
        // moment and not for each earlier timeout.
        if (setting.breaker.recordKill()) {
            Log::write(
                "voice splitter: paused - " + std::to_string(VoiceSplitterBreaker::limit) +
                " runs in a row were stopped at their deadline; it runs again on a redo or after an update");
        }
        return {std::nullopt, true, false};
    }
    return {};
}

RunResult run(const fs::path& recording, bool force) {
    return run(recording, force, RunSetting::standard());
}

RunResult runWithDefaults(const fs::path& recording) {
    return run(recording, false);
}

std::optional<std::vector<Segment>> readOutput(const fs::path& runFolder, double startedUptime) {
    return parseAndLog(runFolder / outputName, startedUptime);
}

// A broken frame, such as text that is not JSON or has no segments array, rejects the whole
// answer. A broken element is only skipped, so the good segments around it survive.
std::optional<std::vector<Segment>> parse(const fs::path& file) {
    auto text = Files::read(file, diarizeOutputLimit);
    if (!text) {
        return std::nullopt;
    }
    auto json = platform::parseJson(*text);
    if (!json || !json->is_object() || !json->contains("segments") || !(*json)["segments"].is_array()) {
        return std::nullopt;
    }
    std::vector<Segment> segments;
    for (const auto& element : (*json)["segments"]) {
        if (!element.is_object()) {
            continue;
        }
        auto start = element.find("startTimeSeconds");
        auto end = element.find("endTimeSeconds");
        auto speaker = element.find("speakerId");
        if (start == element.end() || !start->is_number() || end == element.end() || !end->is_number() ||
            speaker == element.end() || !speaker->is_string()) {
            continue;
        }
        Segment segment{start->get<double>(), end->get<double>(), speaker->get<std::string>(), {}};
        // The embedding is optional and taken whole or not at all: one value that is not a number
        // leaves it empty, but the segment itself is kept.
        auto embedding = element.find("embedding");
        if (embedding != element.end() && embedding->is_array() &&
            std::ranges::all_of(*embedding, [](const platform::Json& v) { return v.is_number(); })) {
            for (const auto& value : *embedding) {
                segment.embedding.push_back(value.get<double>());
            }
        }
        segments.push_back(std::move(segment));
    }
    // An answer with no usable segment counts as no answer, so callers never get an empty list.
    if (segments.empty()) {
        return std::nullopt;
    }
    // The sort is stable, so segments that start at the same time keep the order of the file.
    std::ranges::stable_sort(segments, {}, &Segment::start);
    return segments;
}

// Returns the segments just as parsed. The cleaned list serves only to count the voices for the
// log, so a caller that wants fragments removed has to call clean itself.
std::optional<std::vector<Segment>> parseAndLog(const fs::path& file, double startedUptime) {
    auto segments = parse(file);
    if (!segments) {
        Log::write("meeting/voices: could not parse the answer");
        return std::nullopt;
    }
    // Sets count each speaker once: segments from A, B, A make two voices.
    std::set<std::string> before;
    std::set<std::string> after;
    for (const auto& segment : *segments) {
        before.insert(segment.speaker);
    }
    for (const auto& segment : clean(*segments, minimumVoiceSeconds)) {
        after.insert(segment.speaker);
    }
    Log::write(formatString(
        "meeting/voices: %d segments in %.1f s, %d voices (of %d before fragment cleanup)",
        {static_cast<std::int64_t>(segments->size()), platform::Clock::active().uptime() - startedUptime,
         static_cast<std::int64_t>(after.size()), static_cast<std::int64_t>(before.size())}));
    return segments;
}

} // namespace marlet::MeetingDiarize
