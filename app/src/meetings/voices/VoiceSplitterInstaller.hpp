#pragma once

#include "meetings/voices/VoiceSplitterArchive.hpp"
#include "meetings/voices/VoiceSplitterFiles.hpp"
#include "platform/foundation/Http.hpp"
#include "platform/runtime/Date.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace marlet {

class Downloader;

namespace platform {
class Defaults;
} // namespace platform

// Brings the pinned model archive of the speaker-separation tool onto the Mac in the background:
// deferrals logged once, retries while a meeting records, refusals counted in the ledger. Main
// queue only, but for the unpacking.
class VoiceSplitterInstaller : public std::enable_shared_from_this<VoiceSplitterInstaller> {
public:
    struct FetchResult {
        enum class Kind { refused, retry, wait, ok };

        Kind kind;
        std::string reason;
        bool cannotCome = false; // for `wait`: copied into `cannotComeNow`

        bool operator==(const FetchResult&) const = default;
    };

    using FreeSpaceProbe = std::function<std::optional<std::int64_t>(const std::filesystem::path&)>;
    using Scheduler = std::function<void(double delay, std::function<void()> action)>;
    using Fetcher =
        std::function<void(const std::string& address, const std::filesystem::path& destination,
                           const VoiceSplitterArtifact& artifact, std::function<void(FetchResult)> done)>;
    using Completion = std::function<void(std::optional<std::string> failure)>;

    // What replaces the system's services in one installation; each empty one is the default.
    struct Dependencies {
        FreeSpaceProbe freeSpace;
        bool assumeRecording = false;
        std::function<bool()> recording;
        Scheduler scheduler;
        Fetcher fetcher;
        Completion completion;
    };

    // The delay before attempt n + 1 is entry n; no retry follows attempt 4.
    static constexpr std::array<double, 3> retryDelays = {30, 120, 480};

    static const std::shared_ptr<VoiceSplitterInstaller>& shared();

    // `force`: none installs only when the bundle has the tool and the models are missing; false
    // never; true always.
    void install(const std::string& reason, const VoiceSplitterArtifact& artifact,
                 const std::filesystem::path& support, const VoiceSplitterManifest::Files& files,
                 std::optional<bool> force, bool supportedSystem, platform::Defaults& defaults,
                 Dependencies dependencies);
    void sayDeferred(const std::string& reason);
    static FetchResult classify(std::int64_t httpStatus,
                                const std::optional<platform::Http::Error>& transportError, bool sizeRefused,
                                bool checksumRefused);

    bool isRunning() const { return installation_ != nullptr; }
    const std::optional<std::string>& lastFailure() const { return lastFailure_; }
    bool cannotComeNow() const { return cannotComeNow_; }

private:
    struct Installation;

    void attempt(const std::shared_ptr<Installation>& installation, int n);
    void handleFetch(const std::shared_ptr<Installation>& installation, int n, const FetchResult& result);
    void finishInstall(const std::shared_ptr<Installation>& installation,
                       const VoiceSplitter::InstallResult& result);
    void refuse(const std::shared_ptr<Installation>& installation, const std::string& reason);
    void finish(const std::shared_ptr<Installation>& installation, std::optional<std::string> failure);

    std::shared_ptr<Installation> installation_;
    std::shared_ptr<Downloader> downloader_;
    std::optional<std::string> lastFailure_;
    bool cannotComeNow_ = false;
    std::optional<std::string> saidDeferred_;
};

} // namespace marlet
