#include "diagnostics/MainStallWatch.hpp"

#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Process.hpp"
#include "platform/foundation/SystemPrograms.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/RunLoop.hpp"
#include "platform/runtime/Thread.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <sstream>
#include <unistd.h>

namespace marlet::MainStallWatch {
namespace {

namespace fs = std::filesystem;
using platform::DispatchQueue;

struct State {
    std::mutex lock;
    std::shared_ptr<platform::DispatchTimer> timer;
    bool fast = false;
    std::string activity{noActivity};
    std::string meanwhile{noActivity};
    bool pingOutstanding = false;
    std::optional<double> pingSentAt;
    double longestWait = 0;
    bool sampling = false;
    std::optional<double> lastSampleAt;
    std::optional<double> lastNeighboursAt;
    Effects effects; // set once by start
};

State& state() {
    return platform::Platform::current().shared<State>();
}

double now() {
    return platform::Clock::active().uptime();
}

DispatchQueue& utility() {
    return DispatchQueue::global(platform::QualityOfService::utility);
}

bool isOn(std::string_view key, bool fallback) {
    return platform::Defaults::standard().boolValue(key).value_or(fallback);
}

std::string modeName() {
    auto mode = platform::RunLoop::main().currentMode();
    if (!mode) {
        return "?";
    }
    switch (*mode) {
    case platform::RunLoopMode::defaultMode:
        return "kCFRunLoopDefaultMode";
    case platform::RunLoopMode::eventTracking:
        return "NSEventTrackingRunLoopMode";
    case platform::RunLoopMode::modalPanel:
        return "NSModalPanelRunLoopMode";
    }
    return "?";
}

// The names of the stack samples, newest first; those past the first 20 are deleted.
void pruneSamples() {
    auto names = platform::Files::list(samplesFolder());
    if (!names) {
        return;
    }
    std::vector<std::pair<fs::file_time_type, fs::path>> samples;
    for (const auto& name : *names) {
        std::error_code error;
        auto path = samplesFolder() / name;
        auto modified = fs::last_write_time(path, error);
        if (name.starts_with("stall-") && !error) {
            samples.emplace_back(modified, path);
        }
    }
    std::sort(samples.begin(), samples.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = keptSamples; i < samples.size(); ++i) {
        (void)platform::Files::remove(samples[i].second);
    }
}

void takeSample(long long milliseconds) {
    auto& s = state();
    (void)platform::Files::createPrivateFolder(samplesFolder());
    fs::path file = samplesFolder() /
                    ("stall-" + std::to_string(::getpid()) + "-" + std::to_string(milliseconds) + "ms.txt");
    if (auto error = s.effects.sampleStacks(file)) {
        Log::write("stall: stack sampling failed — " + *error);
    } else {
        (void)platform::Files::setMode(file, platform::Files::privateFileMode);
        Log::write("stall: stack sampled — " + file.string());
        pruneSamples();
    }
    std::lock_guard guard(s.lock);
    s.sampling = false;
}

void sampleCheck(long long milliseconds) {
    if (!isOn(samplerKey, false) || milliseconds < sampleThreshold * 1000) {
        return;
    }
    auto& s = state();
    {
        std::lock_guard guard(s.lock);
        if (s.sampling || (s.lastSampleAt && now() - *s.lastSampleAt < sampleSpacing)) {
            return;
        }
        s.lastSampleAt = now();
        s.sampling = true;
    }
    utility().async([milliseconds] { takeSample(milliseconds); });
}

// "<command> <cpu>%" for each of the five busiest processes below the header.
std::vector<std::string> neighbours(const std::string& listing) {
    std::vector<std::string> entries;
    std::istringstream lines(listing);
    std::string line;
    bool header = true;
    while (entries.size() < 5 && std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string field; words >> field;) {
            fields.push_back(field);
        }
        if (fields.empty()) {
            continue;
        }
        if (std::exchange(header, false)) {
            continue;
        }
        if (fields.size() > 2) {
            std::string command = fields[2];
            for (std::size_t i = 3; i < fields.size(); ++i) {
                command += " " + fields[i];
            }
            entries.push_back(command + " " + fields[0] + "%");
        }
    }
    return entries;
}

void neighboursCheck() {
    auto& s = state();
    {
        std::lock_guard guard(s.lock);
        if (s.lastNeighboursAt && now() - *s.lastNeighboursAt < neighboursSpacing) {
            return;
        }
        s.lastNeighboursAt = now();
    }
    utility().async([] {
        auto listing = state().effects.busiestProcesses();
        auto entries = listing ? neighbours(*listing) : std::vector<std::string>{};
        if (entries.empty()) {
            return;
        }
        std::string line = "stall/neighbours: " + entries[0];
        for (std::size_t i = 1; i < entries.size(); ++i) {
            line += ", " + entries[i];
        }
        Log::write(line);
    });
}

void answer(double sentAt) {
    auto& s = state();
    std::string mode = modeName();
    double elapsed = now() - sentAt;
    double longest = 0;
    std::string label;
    {
        std::lock_guard guard(s.lock);
        s.pingOutstanding = false;
        longest = std::exchange(s.longestWait, 0);
        label = s.meanwhile == noActivity ? s.activity : s.meanwhile;
        s.meanwhile = noActivity;
    }
    double stall = std::max(elapsed, longest);
    if (stall < stallThreshold) {
        return;
    }
    sampleCheck(static_cast<long long>(stall * 1000));
    std::string front = s.effects.frontmostName();
    Log::write("⚠ main thread stalled " + std::to_string(std::llround(stall * 1000)) +
               " ms — meanwhile: " + label + " [front: " + front + ", run loop mode: " + mode + "]");
    neighboursCheck();
}

void tick() {
    auto& s = state();
    std::unique_lock guard(s.lock);
    if (s.pingOutstanding && s.pingSentAt) {
        double wait = now() - *s.pingSentAt;
        s.longestWait = std::max(s.longestWait, wait);
        if (s.activity != noActivity) {
            s.meanwhile = s.activity;
        }
        guard.unlock();
        if (wait >= stallThreshold) {
            sampleCheck(static_cast<long long>(wait * 1000));
        }
        return;
    }
    double sentAt = now();
    s.pingSentAt = sentAt;
    s.pingOutstanding = true;
    s.meanwhile = noActivity;
    guard.unlock();
    DispatchQueue::main().async([sentAt] { answer(sentAt); });
}

void schedule(State& s, double delay) {
    double interval = s.fast ? fastInterval : slowInterval;
    s.timer = utility().scheduleTimer(delay, interval, s.fast ? fastLeeway : slowLeeway, tick);
}

std::optional<std::string> runBusiestProcesses() {
    platform::Process::Options options;
    options.executable = platform::SystemPrograms::processStatus().string();
    options.arguments = {"-Ao", "pcpu,rss,comm", "--sort=-pcpu"};
    options.standardOutput = platform::Process::Stdio::pipe();
    auto launched = platform::Process::launch(options);
    if (!launched) {
        return std::nullopt;
    }
    auto output = launched->output.readToEnd();
    launched->process->waitUntilExit();
    return output ? std::optional(*output) : std::nullopt;
}

std::optional<std::string> sampleWithDebugger(const fs::path& file) {
    platform::Process::Options options;
    options.executable = platform::SystemPrograms::stackSampler().string();
    options.arguments = {"-batch", "-p", std::to_string(::getpid()), "-ex", "thread apply all bt"};
    options.standardOutput = platform::Process::Stdio::appendTo(file.string());
    auto launched = platform::Process::launch(options);
    if (!launched) {
        return launched.error().message();
    }
    launched->process->waitUntilExit();
    return std::nullopt;
}

} // namespace

Effects Effects::live() {
    return {.frontmostName =
                [] {
                    auto front = platform::Desktop::current().workspace().frontmostApplication();
                    return front && front->localizedName ? *front->localizedName : std::string("?");
                },
            .busiestProcesses = runBusiestProcesses,
            .sampleStacks = sampleWithDebugger,
            .samplerTool = platform::SystemPrograms::stackSampler().string()};
}

void start(Effects effects) {
    if (!isOn(enabledKey, true)) {
        Log::write("stall watchdog off by key stallWatch — stalls are not logged");
        return;
    }
    auto& s = state();
    if (isOn(samplerKey, false)) {
        Log::write("stall: stack sampling ON (key stallSampler) — a stall longer than 1.5 s calls " +
                   effects.samplerTool + ", a second of load on the process");
    }
    std::lock_guard guard(s.lock);
    s.effects = std::move(effects);
    schedule(s, firstTick);
}

void scheduleTick(bool dictationKeyDown) {
    auto& s = state();
    std::lock_guard guard(s.lock);
    if (!s.timer || s.fast == dictationKeyDown) {
        return;
    }
    s.timer->cancel();
    s.fast = dictationKeyDown;
    schedule(s, s.fast ? fastInterval : slowInterval);
}

void noteMainThreadActivity(std::string_view label) {
    if (!platform::Thread::isMainThread()) {
        return;
    }
    auto& s = state();
    std::lock_guard guard(s.lock);
    s.activity = label;
}

void clearMainThreadActivity() {
    noteMainThreadActivity(noActivity);
}

std::string currentMainThreadActivity() {
    auto& s = state();
    std::lock_guard guard(s.lock);
    return s.activity;
}

fs::path samplesFolder() {
    return fs::path(Log::directory()) / "stalls";
}

} // namespace marlet::MainStallWatch
