#pragma once

#include "models/Downloader.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace marlet {

// Downloads the streaming model into its place, verified, and records it with its manifest. Its
// state belongs to the main thread.
class NativePilotModelInstaller : public std::enable_shared_from_this<NativePilotModelInstaller> {
public:
    // None on success, or why the model is not in place, as the person reads it; the log has the
    // cause in its own words.
    using Completion = std::function<void(std::optional<InterfaceText> failure)>;

    static NativePilotModelInstaller& shared();

    // Main thread. Does nothing at all while an installation runs; otherwise downloads the model
    // over the installed one (which stays when the download fails), records it and calls
    // `completion` once with none on success or the reason it failed.
    void install(Downloader::Progress progress, Completion completion);
    bool isRunning() const { return running_; }

private:
    void finished(bool ok, const std::optional<DownloadFailure>& failure, const Completion& completion);
    static std::optional<DownloadFailure> recordVerifiedModel();

    std::shared_ptr<Downloader> downloader_;
    bool running_ = false;
};

} // namespace marlet
