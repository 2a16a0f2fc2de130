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
    using Completion = std::function<void(std::optional<std::string> error)>;

    static NativePilotModelInstaller& shared();

    // Main thread. Does nothing at all while an installation runs; otherwise downloads the model
    // over the installed one (which stays when the download fails), records it and calls
    // `completion` once with none on success or the reason it failed.
    void install(Downloader::Progress progress, Completion completion);
    bool isRunning() const { return running_; }

private:
    void finished(bool ok, std::optional<std::string> error, const Completion& completion);
    static std::optional<std::string> recordVerifiedModel();

    std::shared_ptr<Downloader> downloader_;
    bool running_ = false;
};

} // namespace marlet
