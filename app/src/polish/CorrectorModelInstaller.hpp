#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

class Downloader;

// Downloads the correction weights once per run when the corrector needs them, unpacks the archive
// off the main thread (after its listing passed the member rule), swaps it into the models folder
// and asks the corrector manager to start the server. Its state words the corrector's notes.
// Started on the main thread; the state is read from any thread.
class CorrectorModelInstaller {
public:
    using Completion = std::function<void(std::optional<std::string> failure)>;
    using Progress = std::function<void(std::int64_t written, std::int64_t expected, double fraction)>;

    static CorrectorModelInstaller& shared();

    // Starts the automatic download once per run, when the weights are missing and nothing failed.
    void ensureWeights(std::string_view reason);
    // The completion gets none on success or the failure, on the main queue.
    void download(Progress progress, Completion completion);
    // Unpacks, checks and swaps the archive into `modelsFolder`; none on success or the failure. Any
    // thread but the main one: it waits for tar.
    static std::optional<std::string> install(const std::filesystem::path& archive,
                                              const std::filesystem::path& modelsFolder);

    bool isRunning() const;
    double progress() const;
    std::optional<std::string> lastFailure() const;

private:
    void finish(bool ok, std::optional<std::string> message, const Completion& completion);
    void settle(std::optional<std::string> failure, const std::filesystem::path& archive,
                const Completion& completion);

    mutable std::mutex lock_;
    std::shared_ptr<Downloader> downloader_;
    bool running_ = false;
    double progress_ = 0;
    std::optional<std::string> lastFailure_;
    bool autoTried_ = false;
};

} // namespace marlet
