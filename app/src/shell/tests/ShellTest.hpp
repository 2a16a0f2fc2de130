#pragma once

#include "shell/SharedCleanup.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/TestFiles.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace marlet::testing {

// The installed app, with helpers for the files it reads and writes.
class ShellTest : public InstalledAppTest {
protected:
    static std::string read(const std::filesystem::path& path) { return readFile(path); }
    static void write(const std::filesystem::path& path, std::string_view contents) {
        writeFile(path, contents);
    }
    // A cleanup whose steps write their names into `steps`, in the order they run.
    static SharedCleanup recordingCleanup(const std::shared_ptr<std::vector<std::string>>& steps) {
        auto step = [steps](std::string name) { return [steps, name] { steps->push_back(name); }; };
        return SharedCleanup{
            .abandonClipboardLease =
                [steps] {
                    steps->push_back("clipboard lease");
                    return true;
                },
            .endAudioDucking = step("audio ducking"),
            .shutDownWorker = step("worker"),
            .stopPeerGuard = step("peer guard"),
            .stopInputTap = step("input tap"),
            .stopRecorder = step("recorder"),
            .removeHeldRecordings = step("held recordings"),
            .stopVoiceSplitter = step("voice splitter"),
            .writeMonthlyStats = step("monthly stats"),
            .flushLayoutStats = step("layout stats"),
            .noteStayAwake = step("keep-awake"),
            .cancelQuickActions = step("quick actions"),
            .cancelScreenReply = step("screen reply"),
            .dismissResultWindow = step("result window"),
            .stopWhisperServer = step("whisper server"),
            .stopCorrector = step("corrector"),
            .markCleanShutdown = step("clean shutdown"),
        };
    }
    static unsigned mode(const std::filesystem::path& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        return info.st_mode & 0777;
    }
};

} // namespace marlet::testing
