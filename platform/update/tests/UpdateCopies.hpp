#pragma once

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/foundation/Process.hpp"
#include "platform/update/BundleInstaller.hpp"
#include "tests/support/ChildProcesses.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/TempHome.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace marlet::platform::update {

// Copies of the app for the install's tests: bundles whose executable is the stand-in that goes through
// the app's handover steps (MARLET_RELAUNCHED_COPY), the running copy that installs an update played by
// that stand-in too, and what each copy told in the record file.
class UpdateCopiesTest : public testing::TempHomeTest {
protected:
    std::filesystem::path place = home.path() / "Applications/Marlet.app";
    std::filesystem::path record = home.path() / "record";

    // One line a copy told: its role ("old" or "new"), its process and what it said.
    struct Told {
        std::string role;
        pid_t pid = 0;
        std::string said;
    };

    static void writeFile(const std::filesystem::path& path, std::string_view contents, unsigned mode) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
        ::chmod(path.c_str(), mode);
    }
    static std::string standIn() { return testing::readBack(MARLET_RELAUNCHED_COPY).value_or(""); }
    static void whole(const std::filesystem::path& executable) { writeFile(executable, standIn(), 0755); }
    // A bundle of `version` whose executable `executable` makes.
    static void makeBundle(const std::filesystem::path& bundle, const std::string& version,
                           const std::function<void(const std::filesystem::path&)>& executable = whole) {
        writeFile(bundle / "Contents/Info.json",
                  dumpJson(Json{{"CFBundleShortVersionString", version}, {"CFBundleExecutable", "Marlet"}}),
                  0644);
        executable(bundle / "Contents/MacOS/Marlet");
    }
    static std::string versionAt(const std::filesystem::path& bundle) {
        auto opened = Bundle::open(bundle);
        return opened ? jsonString(opened->infoDictionary(), "CFBundleShortVersionString").value_or("") : "";
    }
    std::vector<std::filesystem::path> stagingFolders() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(place.parent_path())) {
            if (entry.path().filename().string().starts_with(BundleInstaller::stagingPrefix)) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    std::vector<Told> told() const {
        std::vector<Told> lines;
        std::istringstream text(testing::readBack(record).value_or(""));
        for (std::string line; std::getline(text, line);) {
            std::istringstream fields(line);
            Told one;
            fields >> one.role >> one.pid;
            std::getline(fields >> std::ws, one.said);
            lines.push_back(one);
        }
        return lines;
    }
    std::vector<std::string> said(const std::string& role) const {
        std::vector<std::string> lines;
        for (const auto& line : told()) {
            if (line.role == role && line.said != "started") {
                lines.push_back(line.said);
            }
        }
        return lines;
    }
    // Whether every copy that told anything has ended, waiting for them.
    bool everyCopyEnded() const {
        return testing::runMainUntil([this] {
            for (const auto& line : told()) {
                if (!testing::hasEnded(line.pid)) {
                    return false;
                }
            }
            return true;
        });
    }

    // Runs the stand-in with `arguments` (from `executable`, the stand-in itself when empty) and the
    // test's environment with `more`, until it ends.
    Process::Termination run(const std::vector<std::string>& arguments,
                             const Environment::Variables& more = {},
                             const std::string& executable = MARLET_RELAUNCHED_COPY) {
        Process::Options options;
        options.executable = executable;
        options.arguments = arguments;
        options.environment = Environment::current().all();
        options.environment["MARLET_RELAUNCHED_RECORD"] = record.string();
        for (const auto& [name, value] : more) {
            options.environment[name] = value;
        }
        auto launched = Process::launch(options);
        EXPECT_TRUE(launched) << launched.error().message();
        return launched ? launched->process->waitUntilExit() : Process::Termination{};
    }
    // The running copy installs the bundle at `source`.
    Process::Termination install(const std::filesystem::path& source,
                                 const Environment::Variables& more = {}) {
        return run({"--install", source.string(), place.string()}, more);
    }
    // An ordinary launch of the bundle at the place; what it told.
    std::optional<std::string> launchPlace() {
        const auto before = said("new").size();
        run({}, {}, (place / "Contents/MacOS/Marlet").string());
        const auto lines = said("new");
        return lines.size() > before ? std::optional(lines.back()) : std::nullopt;
    }
    // What a launch of the bundle at `at`, of `version`, tells when it came up and the copy before it
    // was gone.
    static std::string cameUpAt(const std::filesystem::path& at, const std::string& version,
                                std::size_t arguments = 1) {
        return "Marlet " + std::to_string(arguments) + " gone " + version + " " + at.string();
    }
};

} // namespace marlet::platform::update
