#include "audio/Recorder.hpp"

#include "common/Log.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Platform.hpp"

#include <sys/stat.h>

namespace marlet {

Recorder& Recorder::shared() {
    return platform::Platform::current().shared<Recorder>();
}

// Least body: there is no capture device to prime yet, and nothing records.
void Recorder::warmUp() {}
void Recorder::discardPrimed() {}
bool Recorder::isRecording() const {
    return false;
}
std::optional<std::string> Recorder::activeURL() const {
    return std::nullopt;
}

void Recorder::lockOldRecordings() {
    int locked = 0;
    for (const std::string& name : platform::Files::list("/tmp").value_or(std::vector<std::string>{})) {
        if (!name.starts_with("marlet_rec_") || !name.ends_with(".wav")) {
            continue;
        }
        std::string path = "/tmp/" + name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid() ||
            (info.st_mode & 0777) == platform::Files::privateFileMode) {
            continue;
        }
        if (::chmod(path.c_str(), platform::Files::privateFileMode) == 0) {
            ++locked;
        }
    }
    if (locked > 0) {
        Log::write("recordings: " + std::to_string(locked) + " old files locked to mode 0600");
    }
}

} // namespace marlet
