/*
 * Streams an HTTP body into a hidden temporary file, checks it and renames it onto the
 * destination. `start` opens the file and launches the transfer; its callbacks then work on the
 * shared serial queue, where chunks are written and `complete` leads to `checkAndMove`. A transfer
 * ends through `finish` or `cancel`, and whichever first sets `finished_` under the lock reports
 * the result. The flags behind the read-outs are set before `finish` posts `onDone`, so the
 * callback can ask them for the reason.
 */
#include "models/Downloader.hpp"

#include "common/ByteCount.hpp"
#include "common/Log.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/OwnFile.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;

// Process-wide and atomic, since a test sets it while the download queue reads it.
std::atomic<bool> downloaderWritesFail = false;
using platform::Http;

struct DownloadQueue {
    platform::DispatchQueue queue{std::string(Downloader::queueLabel), platform::QualityOfService::utility};
};

// Gives -1 when the header is missing or does not start with a number, because `from_chars` leaves
// `length` untouched on failure.
std::int64_t announcedLength(const Http::Response& head) {
    auto value = head.header("Content-Length");
    std::int64_t length = -1;
    if (value) {
        std::from_chars(value->data(), value->data() + value->size(), length);
    }
    return length;
}

std::string lowercased(std::string_view text) {
    std::string lower(text);
    // The lambda takes an unsigned char because `std::tolower` is undefined for negative values
    // other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower;
}

// ".<name>.download-<UUID>", as `Downloader::start` names its temporary files.
bool isTemporaryName(std::string_view name) {
    // For ".model.bin.download-" plus a UUID, the mark starts at 10 and is 10 long, so 56 - 10 -
    // 10 leaves 36. The last mark counts, so a destination name may contain the mark itself; `mark
    // > 1` demands at least one character of name after the dot.
    constexpr std::size_t uuidLength = 36;
    auto mark = name.rfind(Downloader::temporaryMark);
    return name.starts_with('.') && mark != std::string_view::npos && mark > 1 &&
           name.size() - mark - Downloader::temporaryMark.size() == uuidLength;
}

DownloadFailure failure(DownloadFailure::Kind kind, std::string detail) {
    return {kind, std::move(detail)};
}

} // namespace

// The queue is shared by the downloaders, so hashing one large file holds back the chunks of
// another transfer.
Downloader::Downloader() : queue_(platform::Platform::current().shared<DownloadQueue>().queue) {}

void Downloader::start(const std::string& url, const fs::path& dest,
                       std::optional<std::string> expectedSHA256, std::int64_t minimumBytes, bool lowPriority,
                       std::optional<std::int64_t> expectedBytes) {
    dest_ = dest;
    expectedSHA256_ = std::move(expectedSHA256);
    minimumBytes_ = minimumBytes;
    expectedBytes_ = expectedBytes;
    // Placing the file in the destination's own folder lets the final step be a plain rename. The
    // UUID keeps two transfers to the same destination apart.
    temporary_ = dest.parent_path() / ("." + dest.filename().string() + std::string(temporaryMark) +
                                       platform::Crypto::uuidString());
    auto opened = platform::OwnFile::open(temporary_, platform::OwnFile::createNew);
    if (!opened) {
        // Goes through the queue because `finish` touches `file_` on failure. `shared_from_this`
        // requires that a `shared_ptr` already owns the downloader.
        queue_.async([self = shared_from_this(), reason = opened.error().message()] {
            self->finish(false, failure(DownloadFailure::Kind::notSaved, reason));
        });
        return;
    }
    file_ = platform::FileHandle(opened->release());
    Http::Request request;
    request.url = url;
    request.timeout = resourceTimeout;
    request.idleTimeout = requestTimeout;
    request.background = lowPriority;
    // A body past the exact size ends the transfer on the wire; `complete` refuses it by its size.
    request.maxResponseBytes =
        static_cast<std::size_t>(std::max<std::int64_t>(expectedBytes.value_or(unsizedLimit), 0));
    // The callbacks hold this reference, so the downloader stays alive for them even if its
    // creator lets go.
    auto self = shared_from_this();
    auto task = Http::shared().stream(
        request, queue_,
        {.onResponse = [self](const Http::Response& head) { self->receiveHead(head); },
         .onData = [self](std::string bytes) { self->receiveBytes(bytes); },
         .onComplete = [self](std::expected<void, Http::Error> outcome) { self->complete(outcome); }});
    std::lock_guard guard(lock_);
    // The callbacks run on another queue and may have ended the download before this point; the
    // task is then not stored, as `finish` has already run.
    if (!finished_) {
        task_ = std::move(task);
    }
}

void Downloader::cancel() {
    std::shared_ptr<Http::Task> task;
    {
        std::lock_guard guard(lock_);
        if (finished_) {
            return;
        }
        // Set under the lock, so a later `finish` returns without a second `onDone`.
        finished_ = true;
        cancelled_ = true;
        task = std::move(task_);
    }
    // Cancelled after the lock is released: `lock_` is not recursive, and a callback run from
    // inside this call would block on it.
    if (task) {
        task->cancel();
    }
    // A chunk may be in the middle of being written, so the removal waits its turn on the serial
    // queue. `onDone` can therefore run before the file is gone.
    queue_.async([self = shared_from_this()] { self->discardTemporary(); });
    postToMain([done = onDone] {
        if (done) {
            done(false, std::nullopt);
        }
    });
}

void Downloader::receiveHead(const Http::Response& head) {
    std::lock_guard guard(lock_);
    httpStatus_ = head.status;
    announced_ = announcedLength(head);
}

void Downloader::receiveBytes(const std::string& bytes) {
    {
        std::lock_guard guard(lock_);
        // Chunks already queued can still arrive after the end, when the file is closed or about
        // to be.
        if (finished_) {
            return;
        }
    }
    if (downloaderWritesFail.load()) {
        finish(false, failure(DownloadFailure::Kind::noSpace,
                              std::error_code(ENOSPC, std::generic_category()).message()));
        return;
    }
    if (auto written = file_.write(bytes); !written) {
        const bool full = platform::FileError::isOutOfSpace(written.error().value());
        finish(false, failure(full ? DownloadFailure::Kind::noSpace : DownloadFailure::Kind::notSaved,
                              written.error().message()));
        return;
    }
    written_ += static_cast<std::int64_t>(bytes.size());
    if (refuseEarly()) {
        return;
    }
    // Without a usable announced length the fraction stays 0, which also avoids a division by
    // zero; 25 of 100 bytes gives 0.25.
    double fraction = announced_ < 1 ? 0 : static_cast<double>(written_) / static_cast<double>(announced_);
    postToMain([progress = onProgress, written = written_, expected = announced_, fraction] {
        if (progress) {
            progress(written, expected, fraction);
        }
    });
}

// A transfer whose announced length is not the exact size stops at once. One that grows past the
// exact size never brings its surplus here: the transfer's own limit ends it (see `start`).
bool Downloader::refuseEarly() {
    {
        std::lock_guard guard(lock_);
        // Other statuses pass through, because an error page has a length of its own and must end
        // as `unavailable`. With 1000 bytes expected, an announced 990 is refused after the first
        // chunk; an unannounced length waits for `checkAndMove`.
        if (httpStatus_ != 200 || !expectedBytes_ || announced_ < 1 || announced_ == *expectedBytes_) {
            return false;
        }
    }
    refuseSize();
    return true;
}

void Downloader::refuseSize() {
    {
        std::lock_guard guard(lock_);
        // Set before `finish`, so that `onDone` already sees it.
        sizeRefused_ = true;
    }
    finish(false, failure(DownloadFailure::Kind::incomplete, "size"));
}

void Downloader::complete(const std::expected<void, Http::Error>& outcome) {
    if (outcome) {
        checkAndMove();
        return;
    }
    bool pastExactSize;
    {
        std::lock_guard guard(lock_);
        if (finished_) {
            return; // after a cancel or a refusal
        }
        // Running past the limit counts as a wrong size when an exact size was given. Without one,
        // the limit is `unsizedLimit` and the same error is kept as a transport error and reported
        // as `connection`.
        pastExactSize = outcome.error().code == Http::Error::Code::responseTooLarge && expectedBytes_ &&
                        httpStatus_ == 200;
        if (!pastExactSize) {
            transportError_ = outcome.error();
        }
    }
    // Called outside the block above because `refuseSize` takes the lock itself.
    if (pastExactSize) {
        refuseSize();
        return;
    }
    finish(false, failure(DownloadFailure::Kind::connection, outcome.error().message));
}

void Downloader::checkAndMove() {
    file_.close();
    std::int64_t status = httpStatus();
    std::int64_t size = fileSizeOnDisk(temporary_);
    if (status == 200 && expectedBytes_ && size != *expectedBytes_) {
        refuseSize();
        return;
    }
    // The status decides the kind: a 404 is `unavailable` whatever its size, while a 200 with
    // 10000000 bytes against the default minimum of 50000000 is `incomplete`.
    if (status != 200 || size < minimumBytes_) {
        const std::string detail =
            "HTTP " + std::to_string(status) + ", received " + formatByteCount(size, 3);
        finish(false,
               failure(status == 200 ? DownloadFailure::Kind::incomplete : DownloadFailure::Kind::unavailable,
                       detail));
        return;
    }
    if (expectedSHA256_) {
        // Posted before the hashing starts, so the main queue can show the step while this queue
        // is busy.
        postToMain([verifying = onVerifying] {
            if (verifying) {
                verifying();
            }
        });
        if (auto mismatch = verifySHA256(temporary_, *expectedSHA256_)) {
            Log::write("model: " + mismatch->logLine());
            {
                std::lock_guard guard(lock_);
                checksumRefused_ = true;
            }
            finish(false, mismatch);
            return;
        }
    }
    // On success the temporary name no longer exists, which is why `finish` discards the file only
    // on failure.
    auto moved = platform::Files::rename(temporary_, dest_);
    finish(moved.has_value(),
           moved ? std::nullopt
                 : std::optional(failure(DownloadFailure::Kind::notPlaced, moved.error().message())));
}

void Downloader::finish(bool ok, std::optional<DownloadFailure> failure) {
    std::shared_ptr<Http::Task> task;
    {
        std::lock_guard guard(lock_);
        // The exchange tests and sets in one step under the lock, so the first ending wins and
        // later ones do nothing.
        if (std::exchange(finished_, true)) {
            return;
        }
        task = std::move(task_);
    }
    if (task) {
        task->cancel(); // nothing more arrives for an ended transfer
    }
    if (!ok) {
        discardTemporary();
    }
    postToMain([done = onDone, ok, failure = std::move(failure)] {
        if (done) {
            done(ok, failure);
        }
    });
}

void Downloader::discardTemporary() {
    file_.close();
    (void)platform::Files::remove(temporary_);
}

void Downloader::postToMain(std::function<void()> block) const {
    platform::DispatchQueue::main().async(std::move(block));
}

bool Downloader::isCancelled() const {
    std::lock_guard guard(lock_);
    return cancelled_;
}

std::int64_t Downloader::httpStatus() const {
    std::lock_guard guard(lock_);
    return httpStatus_;
}

std::optional<Http::Error> Downloader::transportError() const {
    std::lock_guard guard(lock_);
    return transportError_;
}

bool Downloader::sizeRefused() const {
    std::lock_guard guard(lock_);
    return sizeRefused_;
}

bool Downloader::checksumRefused() const {
    std::lock_guard guard(lock_);
    return checksumRefused_;
}

std::optional<std::string> Downloader::fileSHA256(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    platform::Crypto::Sha256 hash;
    // Reading in chunks keeps memory at about 8 MiB whatever the file's size. An empty file still
    // gets a digest, that of zero bytes.
    std::string buffer(digestChunk, '\0');
    for (;;) {
        ssize_t got = ::read(fd, buffer.data(), buffer.size());
        // A signal interrupted the read before it brought data; nothing is lost by trying again.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            ::close(fd); // a read that fails part-way has no digest
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        hash.update(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    }
    ::close(fd);
    return hash.finishHex();
}

std::optional<DownloadFailure> Downloader::verifySHA256(const fs::path& file, std::string_view expected) {
    auto actual = fileSHA256(file);
    if (!actual) {
        return failure(DownloadFailure::Kind::unchecked, file.filename().string());
    }
    // `finishHex` gives lower-case digits, so lowering `expected` alone makes the comparison
    // ignore case.
    if (*actual == lowercased(expected)) {
        return std::nullopt;
    }
    // Twelve digits of each digest are enough to tell them apart in the log; `substr` also copes
    // with a shorter `expected`.
    return failure(DownloadFailure::Kind::damaged, "expected " + std::string(expected.substr(0, 12)) +
                                                       "…, got " + actual->substr(0, 12) + "…");
}

void Downloader::failWritesForTesting(bool fail) {
    downloaderWritesFail = fail;
}

void Downloader::sweepStaleTemporaries(const fs::path& folder, platform::Date now) {
    auto names = platform::Files::list(folder);
    if (!names) {
        // A folder that does not exist yet has nothing to sweep and is not worth a log line.
        if (!names.error().isNotFound()) {
            Log::write("model: could not look for interrupted downloads: " + names.error().message());
        }
        return;
    }
    // A running transfer ends within `resourceTimeout`, and its file changes while it runs.
    const double cutoffUnix = (now - resourceTimeout).unix();
    int removed = 0;
    std::int64_t bytes = 0;
    for (const std::string& name : *names) {
        if (!isTemporaryName(name)) {
            continue;
        }
        fs::path path = folder / name;
        auto status = platform::Files::status(path);
        // The modification time comes in nanoseconds and is compared in seconds. With the limit of
        // 3600 seconds, a sweep at 10:00 leaves files changed at 9:00 or later, which may belong
        // to a running transfer.
        if (!status || !status->isOwnRegularFile() ||
            static_cast<double>(status->modifiedNanoseconds) / 1e9 >= cutoffUnix) {
            continue;
        }
        // Measured first, since the size cannot be read once the file is gone; it is added to the
        // total only after a successful removal.
        std::int64_t size = fileSizeOnDisk(path);
        if (auto gone = platform::Files::remove(path); !gone) {
            Log::write("model: could not remove an interrupted download: " + gone.error().message());
            continue;
        }
        ++removed;
        bytes += size;
    }
    if (removed > 0) {
        Log::write("model: removed " + std::to_string(removed) + " interrupted downloads (" +
                   formatByteCount(bytes, 3) + ") from " + folder.string());
    }
}

} // namespace marlet
