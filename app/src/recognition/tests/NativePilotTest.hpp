#pragma once

// The worker client's test bench: the app's bundle with the stand-in speech library, the stand-in
// streaming model installed and ready, and a helper that is the real recognition worker or
// worker-shim in front of it. The worker runs in real time, so what it answers is awaited on the
// main loop with a generous real-time bound; the client's own timers run on the manual clock.

#include "delivery/NativeLiveTypingTarget.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Json.hpp"
#include "recognition/NativePilot.hpp"
#include "recognition/tests/NativePilotBundle.hpp"
#include "recognition/tests/WorkerShimControl.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/AwaitedAnswers.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace marlet::testing {

class NativePilotTest : public InstalledAppTest {
protected:
    enum class Helper { worker, shim };

    NativePilotTest() {
        installNativePilot(bundle.path());
        std::filesystem::create_directories(shimFolder);
        platform::Environment::current().set("MARLET_WORKER_SHIM_DIR", shimFolder.string());
        install(Helper::shim);
    }

    // The executable the client starts as its worker.
    void install(Helper helper) const {
        installWorkerHelper(bundle.path(),
                            helper == Helper::worker ? MARLET_WORKER_PATH : MARLET_WORKER_SHIM_PATH);
    }

    // A command for every shim launched from now on, and the one running once it obeyed it.
    void shim(const std::string& command) const { ASSERT_TRUE(commandWorkerShim(shimFolder, command)); }
    std::vector<std::string> fileLines(const std::string& name) const {
        std::ifstream in(shimFolder / name);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    std::vector<pid_t> launches() const {
        std::vector<pid_t> pids;
        for (const auto& line : fileLines("launches")) {
            pids.push_back(std::stoi(line));
        }
        return pids;
    }
    // The requests shim `pid` relayed to its worker, and the events it wrote to the client.
    std::vector<platform::Json> requests(std::optional<pid_t> pid = std::nullopt) const {
        return relayed("requests", pid);
    }
    std::vector<platform::Json> events(std::optional<pid_t> pid = std::nullopt) const {
        return relayed("events", pid);
    }
    std::vector<platform::Json> requestsOf(const std::string& op,
                                           std::optional<pid_t> pid = std::nullopt) const {
        std::vector<platform::Json> found;
        for (const auto& request : requests(pid)) {
            if (request["op"] == op) {
                found.push_back(request);
            }
        }
        return found;
    }
    // Kills the latest shim and its worker as a crash would.
    void killWorker() const { ::kill(-launches().back(), SIGKILL); }

    bool waitFor(const std::function<bool()>& done) { return runMainUntil(done, 30); }
    // What is awaited from outside as a test's clock sees it: the answers it waits for
    // (`holdingTheClock`), or those in whose wait it runs in real time.
    static std::vector<std::string> awaited(bool holdingTheClock) {
        std::vector<std::string> found;
        for (const auto& [what, holdsClock] : awaitedAnswers()) {
            if (holdsClock == holdingTheClock) {
                found.push_back(what);
            }
        }
        return found;
    }
    bool startWorker() {
        pilot->launchWorker();
        return waitFor([&] { return pilot->ready(); });
    }

    std::filesystem::path capture(const std::string& name, const std::string& bytes) const {
        const auto file = temporary() / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

private:
    std::vector<platform::Json> relayed(const std::string& file, std::optional<pid_t> pid) const {
        std::vector<platform::Json> lines;
        for (const auto& line : fileLines(file)) {
            const auto space = line.find(' ');
            if (!pid || std::stoi(line.substr(0, space)) == *pid) {
                lines.push_back(platform::Json::parse(line.substr(space + 1), nullptr, false));
            }
        }
        return lines;
    }

protected:
    // The live-typing target on an editor's field, as the focus request prepares it.
    std::shared_ptr<NativeLiveTypingTargeting> targetOf(const Editor& editor) {
        return NativeLiveTypingTarget::capture(platform::AXElement::of(editor.field),
                                               *desktop.workspace().runningApplication(editor.pid()));
    }

    std::optional<std::string> language;
    std::optional<std::filesystem::path> activeRecording;
    std::filesystem::path shimFolder = home() / "shim";
    std::shared_ptr<NativePilot> pilot = std::make_shared<NativePilot>(NativePilot::Effects{
        .recognitionLanguage = [this] { return language; },
        .activeRecording = [this] { return activeRecording; },
    });
};

} // namespace marlet::testing
