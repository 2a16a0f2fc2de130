#pragma once

#include "models/DownloadFailure.hpp"
#include "platform/foundation/FileHandle.hpp"
#include "platform/foundation/Http.hpp"
#include "platform/runtime/Date.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// Fetches one large file into a temporary file beside its destination and lets it land there only
// after every check passed: HTTP status 200, the exact size when known, the minimum size and the
// SHA-256 when given. A file that stood at the destination is replaced in one rename, and only
// then; the temporary file is removed on every failure. One downloader serves one transfer; its
// callbacks all arrive on the main queue, `onDone` exactly once.
class Downloader : public std::enable_shared_from_this<Downloader> {
public:
    static constexpr std::int64_t defaultMinimumBytes = 50000000;
    static constexpr double resourceTimeout = 3600;
    static constexpr double requestTimeout = 60; // the longest silence of the server
    static constexpr std::size_t digestChunk = 8388608;
    // The most a transfer of unknown size may bring: well above the largest model offered (1.5 GB).
    static constexpr std::int64_t unsizedLimit = std::int64_t{4} << 30;
    // Marks a temporary file: "." + the destination's name + this + a UUID.
    static constexpr std::string_view temporaryMark = ".download-";

    using Progress = std::function<void(std::int64_t written, std::int64_t expected, double fraction)>;
    // Ok, or why not: none after a cancel.
    using Done = std::function<void(bool ok, std::optional<DownloadFailure> failure)>;

    static constexpr std::string_view queueLabel = "com.marlet.download";

    Downloader();

    Progress onProgress;
    std::function<void()> onVerifying;
    Done onDone;

    // Starts the transfer and returns at once; the folder of `dest` must exist. A transfer may bring
    // `expectedBytes` when they are given, else `unsizedLimit`. A low-priority transfer yields to
    // other traffic (see `Http::Request::background`).
    void start(const std::string& url, const std::filesystem::path& dest,
               std::optional<std::string> expectedSHA256, std::int64_t minimumBytes = defaultMinimumBytes,
               bool lowPriority = false, std::optional<std::int64_t> expectedBytes = std::nullopt);
    // Main thread. Ends a running transfer with ok false and no failure.
    void cancel();

    // Why a transfer failed; complete when `onDone` runs.
    bool isCancelled() const;
    std::int64_t httpStatus() const;
    std::optional<platform::Http::Error> transportError() const;
    bool sizeRefused() const;
    bool checksumRefused() const;

    // 64 lower-case hexadecimal digits, or none when the file cannot be read.
    static std::optional<std::string> fileSHA256(const std::filesystem::path& file);
    // None when the file's digest equals `expected` (either case); otherwise why not (`unchecked` or
    // `damaged`, the digests in its detail).
    static std::optional<DownloadFailure> verifySHA256(const std::filesystem::path& file,
                                                       std::string_view expected);
    // Removes from `folder` this user's temporary files of downloads that ended with their process
    // (a crash, a kill): those untouched for longer than a transfer may run. Logs what it removed and
    // what it could not. Any thread.
    static void sweepStaleTemporaries(const std::filesystem::path& folder, platform::Date now);
    // A full disk for a test: every write into a temporary file fails as when no space is left.
    static void failWritesForTesting(bool fail);

private:
    void receiveHead(const platform::Http::Response& head);
    void receiveBytes(const std::string& bytes);
    void complete(const std::expected<void, platform::Http::Error>& outcome);
    void checkAndMove();
    bool refuseEarly();
    void refuseSize();
    void finish(bool ok, std::optional<DownloadFailure> failure);
    void discardTemporary();
    void postToMain(std::function<void()> block) const;

    platform::DispatchQueue& queue_; // the serial queue of every download's bytes, checks and move
    std::filesystem::path dest_;
    std::filesystem::path temporary_;
    platform::FileHandle file_; // the temporary file while it is written; touched only on queue_
    std::optional<std::string> expectedSHA256_;
    std::int64_t minimumBytes_ = defaultMinimumBytes;
    std::optional<std::int64_t> expectedBytes_;
    std::int64_t written_ = 0;
    std::int64_t announced_ = -1;

    mutable std::mutex lock_; // the flags and read-outs; finish tests and sets `finished_` under it
    std::shared_ptr<platform::Http::Task> task_;
    bool finished_ = false;
    bool cancelled_ = false;
    std::int64_t httpStatus_ = 0;
    std::optional<platform::Http::Error> transportError_;
    bool sizeRefused_ = false;
    bool checksumRefused_ = false;
};

} // namespace marlet
