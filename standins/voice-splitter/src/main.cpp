// The stand-in speaker-separation tool the app runs from its bundle:
//   <tool> process RECORDING.wav --mode offline --threshold T --output OUT.json [--models-dir DIR]
// It finds the speech of the recording, measures each stretch's voice from its tone-voice chord
// (standins/speech/tone) and writes the stretches with their speakers to OUT.json. With a models
// folder, every required model entry must be in its "speaker-diarization" (exit 3 otherwise).
//
// "$HOME/voice-splitter-script.json" may ask it to misbehave: {"misbehaviour": "exit-3" |
// "segfault" | "ignore-sigterm" | "no-output" | "malformed" | "missing-keys", "child": true (leave
// a sleeping child behind first)}. Each run appends its arguments, environment, working folder,
// standard streams and pids as one JSON line to "$HOME/voice-splitter-journal.jsonl".

#include "platform/foundation/OwnFile.hpp"
#include "standins/voice-splitter/src/VoiceRegions.hpp"
#include "tone/ToneWave.hpp"

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using marlet::standins::voicesplitter::splitVoices;
using nlohmann::json;

constexpr const char* requiredEntries[] = {"Segmentation.mlmodelc", "FBank.mlmodelc", "Embedding.mlmodelc",
                                           "PldaRho.mlmodelc", "plda-parameters.json"};

struct CommandLine {
    std::string recording;
    double threshold = 0;
    std::string output;
    std::optional<std::string> models;
};

std::optional<CommandLine> readCommandLine(int argc, char** argv) {
    const std::vector<std::string> a(argv + 1, argv + argc);
    if ((a.size() != 8 && a.size() != 10) || a[0] != "process" || a[2] != "--mode" || a[3] != "offline" ||
        a[4] != "--threshold" || a[6] != "--output" || (a.size() == 10 && a[8] != "--models-dir")) {
        return std::nullopt;
    }
    char* end = nullptr;
    const double threshold = std::strtod(a[5].c_str(), &end);
    if (end == a[5].c_str() || *end != '\0') {
        return std::nullopt;
    }
    CommandLine line{a[1], threshold, a[7], std::nullopt};
    if (a.size() == 10) {
        line.models = a[9];
    }
    return line;
}

fs::path home() {
    const char* value = std::getenv("HOME");
    return value ? fs::path(value) : fs::path("/nonexistent");
}

json readScript() {
    std::ifstream in(home() / "voice-splitter-script.json");
    if (!in) {
        return json::object();
    }
    auto script = json::parse(in, nullptr, false);
    return script.is_object() ? script : json::object();
}

std::string streamTarget(int fd) {
    char target[PATH_MAX] = {};
    const auto path = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string("closed");
}

void journal(int argc, char** argv, std::optional<pid_t> child) {
    json entry;
    entry["arguments"] = std::vector<std::string>(argv + 1, argv + argc);
    json environment = json::object();
    for (char** variable = environ; *variable; ++variable) {
        const char* equals = std::strchr(*variable, '=');
        if (equals) {
            environment[std::string(*variable, static_cast<std::size_t>(equals - *variable))] = equals + 1;
        }
    }
    entry["environment"] = environment;
    std::error_code error;
    entry["workingFolder"] = fs::current_path(error).string();
    entry["streams"] = {streamTarget(0), streamTarget(1), streamTarget(2)};
    entry["pid"] = ::getpid();
    entry["child"] = child ? json(*child) : json(nullptr);
    (void)marlet::platform::OwnFile::append(home() / "voice-splitter-journal.jsonl", entry.dump() + "\n");
}

[[noreturn]] void hang() {
    for (;;) {
        ::pause();
    }
}

// A child in the tool's process group that sleeps until it is killed.
std::optional<pid_t> leaveChild() {
    const pid_t child = ::fork();
    if (child == 0) {
        hang();
    }
    return child > 0 ? std::optional(child) : std::nullopt;
}

bool writeText(const std::string& path, const std::string& text) {
    return marlet::platform::OwnFile::write(path, text).has_value();
}

// A recording whose writer never came back to its header says it holds no data: the data then run
// to the end of the file.
std::string withDataSize(std::string bytes) {
    constexpr std::size_t header = 44;
    if (bytes.size() > header && bytes.compare(36, 4, "data") == 0 &&
        bytes.compare(40, 4, std::string(4, '\0')) == 0) {
        const auto size =
            static_cast<std::uint32_t>(std::min<std::size_t>(bytes.size() - header, UINT32_MAX));
        for (int i = 0; i < 4; ++i) {
            bytes[static_cast<std::size_t>(40 + i)] = static_cast<char>((size >> (8 * i)) & 0xFF);
        }
    }
    return bytes;
}

int fail(int status, const std::string& message) {
    std::fprintf(stderr, "voice-splitter: %s\n", message.c_str());
    return status;
}

} // namespace

int main(int argc, char** argv) {
    const auto line = readCommandLine(argc, argv);
    const auto script = readScript();
    const std::string misbehaviour = script.value("misbehaviour", "");
    if (misbehaviour == "ignore-sigterm") {
        std::signal(SIGTERM, SIG_IGN); // before the journal tells that it runs
    }
    const auto child = script.value("child", false) ? leaveChild() : std::nullopt;
    journal(argc, argv, child);
    if (!line) {
        return fail(2,
                    "usage: process RECORDING --mode offline --threshold T --output FILE [--models-dir DIR]");
    }
    if (line->models) {
        for (const char* entry : requiredEntries) {
            if (!fs::exists(fs::path(*line->models) / "speaker-diarization" / entry)) {
                return fail(3, std::string("the model entry ") + entry + " is missing");
            }
        }
    }
    if (misbehaviour == "exit-3") {
        return 3;
    }
    if (misbehaviour == "segfault") {
        std::signal(SIGSEGV, SIG_DFL);
        std::raise(SIGSEGV);
    }
    if (misbehaviour == "ignore-sigterm") {
        hang();
    }
    if (misbehaviour == "no-output") {
        return 0;
    }
    if (misbehaviour == "malformed") {
        return writeText(line->output, "{\"segments\": [{\"startTimeSeconds\": ") ? 0 : 5;
    }

    std::ifstream in(line->recording, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const auto audio = marlet::tone::ToneWave::read(withDataSize(bytes));
    if (!in.is_open() || !audio) {
        return fail(4, line->recording + ": " + (audio ? std::string("cannot be read") : audio.error()));
    }
    json segments = json::array();
    for (const auto& region : splitVoices(audio->samples, audio->sampleRate, line->threshold)) {
        segments.push_back({{"startTimeSeconds", region.start},
                            {"endTimeSeconds", region.end},
                            {"speakerId", region.speaker},
                            {"embedding", region.embedding}});
    }
    if (misbehaviour == "missing-keys") {
        // The first segment loses its speaker, the second carries its times as text.
        if (!segments.empty()) {
            segments[0].erase("speakerId");
        }
        if (segments.size() > 1) {
            segments[1]["startTimeSeconds"] = segments[1]["startTimeSeconds"].dump();
            segments[1]["endTimeSeconds"] = segments[1]["endTimeSeconds"].dump();
        }
    }
    return writeText(line->output, json{{"segments", segments}}.dump()) ? 0
                                                                        : fail(5, "cannot write the output");
}
