/*
 * Runs the downloader against a loopback server and checks what ends up at the destination, what
 * the callbacks report and how often. Most tests first put an installed file in place, so a failed
 * transfer can be shown to leave it alone. The `download` helper starts a transfer, drives the
 * main queue until `onDone` and gathers the reports in `seen`. Tests that need an answer still
 * open, or a cancel from within a callback, set up their own downloader with a server stream. Time
 * comes from the test clock, which is also run until idle to catch late callbacks.
 */
#include "models/Downloader.hpp"

#include "common/ByteCount.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Thread.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <fcntl.h>
#include <filesystem>
#include <gmock/gmock.h>
#include <sys/stat.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Reply = testing::LoopbackServer::Reply;

class DownloaderTest : public testing::AppTest {
protected:
    testing::LoopbackServer server;
    fs::path folder = home();
    fs::path dest = folder / "model.bin";
    // The body is 2000 bytes, above the helper's minimum of 1000, so a plain download passes the
    // size check.
    std::string model = std::string(2000, 'm');
    std::string digest = platform::Crypto::sha256Hex(model);

    // What the callbacks reported. A test with several downloads resets it before each one: the
    // helper waits for `done > 0`, which an old count would meet at once.
    struct Seen {
        std::vector<std::int64_t> written;
        int verifying = 0;
        int done = 0;
        bool ok = false;
        std::optional<std::string> error; // the failure's log words
        std::optional<DownloadFailure::Kind> kind;
        bool offMain = false;
    };
    Seen seen;

    // `realSeconds` bounds a broken transfer; a loopback one of a few bytes takes milliseconds.
    std::shared_ptr<Downloader> download(std::optional<std::string> sha256, std::int64_t minimum = 1000,
                                         std::optional<std::int64_t> exact = std::nullopt,
                                         const std::string& path = "/model.bin", bool lowPriority = false,
                                         double realSeconds = 10) {
        auto downloader = std::make_shared<Downloader>();
        downloader->onProgress = [this](std::int64_t written, std::int64_t, double) {
            // Gathered with `|=`, so a single callback off the main thread stays on record
            // whatever follows.
            seen.offMain |= !platform::Thread::isMainThread();
            seen.written.push_back(written);
        };
        downloader->onVerifying = [this] { ++seen.verifying; };
        downloader->onDone = [this](bool ok, std::optional<DownloadFailure> failure) {
            seen.offMain |= !platform::Thread::isMainThread();
            ++seen.done;
            seen.ok = ok;
            seen.error = failure ? std::optional(failure->logLine()) : std::nullopt;
            seen.kind = failure ? std::optional(failure->kind) : std::nullopt;
        };
        downloader->start(server.url(path), dest, std::move(sha256), minimum, lowPriority, exact);
        EXPECT_TRUE(testing::runMainUntil([this] { return seen.done > 0; }, realSeconds));
        // Lets queued work finish after the first `onDone`, so that a second one would show in
        // `seen.done`.
        clock.runUntilIdle();
        return downloader;
    }

    void installOld() { ASSERT_TRUE(platform::Files::writeAtomically(dest, "installed")); }

    // The destination keeps the installed file and nothing else is left in the folder.
    void expectUntouched() const {
        EXPECT_EQ(testing::readBack(dest).value_or(""), "installed");
        for (const auto& entry : fs::directory_iterator(folder)) {
            EXPECT_THAT(entry.path().filename().string(), ::testing::Not(HasSubstr(".download-")));
        }
    }
};

TEST_F(DownloaderTest, AVerifiedFileReplacesTheInstalledOne) {
    installOld();
    server.reply("GET", "/model.bin", Reply(200, model, "application/octet-stream"));
    auto uppercase = digest;
    // The expected digest is given in capitals, while the computed one is compared against the
    // file in lower case elsewhere: the check must ignore case.
    std::transform(uppercase.begin(), uppercase.end(), uppercase.begin(), ::toupper);
    auto downloader = download(uppercase);
    EXPECT_TRUE(seen.ok);
    EXPECT_EQ(seen.error, std::nullopt);
    EXPECT_EQ(seen.done, 1);
    EXPECT_EQ(seen.verifying, 1);
    ASSERT_FALSE(seen.written.empty());
    EXPECT_EQ(seen.written.back(), 2000);
    EXPECT_FALSE(seen.offMain);
    EXPECT_EQ(testing::readBack(dest).value_or(""), model);
    // A cancel after the end changes nothing: no second `onDone`, and the downloader does not
    // count as cancelled.
    downloader->cancel(); // after the end: nothing more
    clock.runUntilIdle();
    EXPECT_EQ(seen.done, 1);
    EXPECT_FALSE(downloader->isCancelled());
}

TEST_F(DownloaderTest, FailedTransfersLeaveTheInstalledFileAlone) {
    installOld();
    server.reply("GET", "/missing", Reply(404, "not here!"));
    server.reply("GET", "/model.bin", Reply(200, model, "application/octet-stream"));
    server.replyCut("GET", "/cut", model, 700);

    auto notFound = download(digest, 1000, std::nullopt, "/missing");
    EXPECT_FALSE(seen.ok);
    EXPECT_EQ(notFound->httpStatus(), 404);
    EXPECT_THAT(seen.error.value_or(""), HasSubstr("HTTP 404, "));
    // The refused answer's body, "not here!", is 9 characters long, and the log names that size.
    EXPECT_THAT(seen.error.value_or(""), HasSubstr("9 bytes"));
    EXPECT_EQ(seen.kind, DownloadFailure::Kind::unavailable);
    expectUntouched();

    seen = {};
    // A digest of the right length that does not match, so the transfer succeeds and only the
    // check refuses it.
    auto wrong = download(std::string(64, 'a'));
    EXPECT_TRUE(wrong->checksumRefused());
    EXPECT_EQ(seen.verifying, 1);
    EXPECT_THAT(seen.error.value_or(""), HasSubstr("aaaaaaaaaaaa…"));
    // The log shows the first 12 characters of both the expected and the actual digest.
    EXPECT_THAT(seen.error.value_or(""), HasSubstr(digest.substr(0, 12) + "…"));
    EXPECT_EQ(seen.kind, DownloadFailure::Kind::damaged);
    expectUntouched();

    seen = {};
    auto cut = download(digest, 1000, std::nullopt, "/cut");
    EXPECT_TRUE(cut->transportError().has_value());
    EXPECT_FALSE(cut->checksumRefused());
    // The transfer broke off, so the digest check is never reached, and the failure counts as a
    // connection problem, not as damage.
    EXPECT_EQ(seen.verifying, 0);
    EXPECT_EQ(seen.kind, DownloadFailure::Kind::connection);
    expectUntouched();

    seen = {};
    // The body of 2000 bytes is one short of this minimum. No digest is given, so size alone
    // refuses it.
    auto small = download(std::nullopt, 2001);
    EXPECT_EQ(small->httpStatus(), 200);
    EXPECT_THAT(seen.error.value_or(""), HasSubstr("HTTP 200, "));
    EXPECT_EQ(seen.kind, DownloadFailure::Kind::incomplete) << "a whole answer below the least size";
    expectUntouched();
    EXPECT_EQ(seen.done, 1);
}

TEST_F(DownloaderTest, TheExactSizeIsHeldToFromTheFirstBytes) {
    installOld();
    server.reply("GET", "/model.bin", Reply(200, model, "application/octet-stream"));
    // The digest is right and the minimum is met; only the exact size, 1999 against 2000, stands
    // in the way.
    auto differs = download(digest, 1000, 1999);
    EXPECT_EQ(seen.error, "size");
    EXPECT_TRUE(differs->sizeRefused());
    EXPECT_EQ(differs->httpStatus(), 200);
    EXPECT_TRUE(seen.written.empty()); // refused at the first progress message
    // The downloader stops the transfer itself, and that must not be reported as a transport
    // error.
    EXPECT_FALSE(differs->transportError().has_value());
    expectUntouched();

    seen = {};
    // Both bounds include their own value: 2000 bytes pass a minimum of 2000. Without a digest
    // there is no verifying step, hence the count of 0 below.
    download(std::nullopt, 2000, 2000); // exactly the minimum, and the exact size
    EXPECT_TRUE(seen.ok);
    EXPECT_EQ(seen.verifying, 0);
    EXPECT_EQ(testing::readBack(dest).value_or(""), model);
}

// Far past the limit of an ordinary answer (64 MiB), made by the server as it goes out.
TEST_F(DownloaderTest, AModelOfTensOfMegabytesInstallsAndOneThatOutgrowsItsSizeDoesNot) {
    constexpr std::int64_t size = 70'000'000;
    server.replyGenerated("GET", "/large.bin", size, true);
    platform::Crypto::Sha256 hash;
    // Hashes the expected body piece by piece, so the test never holds all 70 MB at once. The last
    // piece is cut to what is left of the size.
    for (std::int64_t at = 0; at < size; at += Downloader::digestChunk) {
        hash.update(testing::LoopbackServer::generated(
            static_cast<std::uint64_t>(at), std::min<std::size_t>(Downloader::digestChunk, size - at)));
    }
    const std::string large = hash.finishHex();
    // Runs once with the exact size and once without, as a large file must install either way.
    for (std::optional<std::int64_t> exact : {std::optional(size), std::optional<std::int64_t>()}) {
        seen = {};
        // Removed so that the size read below belongs to this round's file and not to the one
        // before.
        fs::remove(dest);
        download(large, Downloader::defaultMinimumBytes, exact, "/large.bin", false, 60);
        EXPECT_TRUE(seen.ok) << seen.error.value_or("");
        EXPECT_EQ(fileSizeOnDisk(dest), size);
    }

    installOld();
    seen = {};
    // One byte more than the exact size. With no announced length to compare, the excess shows
    // only by counting the bytes that arrive.
    server.replyGenerated("GET", "/grows.bin", size + 1, false); // no length is announced
    auto grows = download(std::nullopt, Downloader::defaultMinimumBytes, size, "/grows.bin", false, 60);
    EXPECT_EQ(seen.error, "size");
    EXPECT_TRUE(grows->sizeRefused());
    EXPECT_EQ(grows->httpStatus(), 200);
    EXPECT_FALSE(grows->transportError().has_value());
    expectUntouched();
}

// The server announces no length and keeps the answer open: only the early stop ends the transfer.
TEST_F(DownloaderTest, ABodyThatOutgrowsTheExactSizeStopsBeforeItEnds) {
    installOld();
    auto stream = server.stream("GET", "/open", 200, "application/octet-stream");
    // Sends 2001 bytes against an exact size of 2000.
    stream->send(model + "!");
    auto downloader = std::make_shared<Downloader>();
    downloader->onProgress = [this](std::int64_t written, std::int64_t, double) {
        seen.written.push_back(written);
    };
    downloader->onDone = [this](bool ok, std::optional<DownloadFailure> failure) {
        ++seen.done;
        seen.ok = ok;
        seen.error = failure ? std::optional(failure->logLine()) : std::nullopt;
    };
    downloader->start(server.url("/open"), dest, std::nullopt, 1000, false, 2000);
    // Also stops waiting once progress passes 2000, so a downloader that misses the limit fails at
    // the checks below instead of running into the timeout.
    ASSERT_TRUE(testing::runMainUntil(
        [this] { return seen.done > 0 || (!seen.written.empty() && seen.written.back() > 2000); }, 10));
    clock.runUntilIdle();
    EXPECT_EQ(seen.done, 1);
    EXPECT_EQ(seen.error, "size");
    EXPECT_TRUE(downloader->sizeRefused());
    EXPECT_FALSE(downloader->transportError().has_value());
    // The byte too many is never reported as progress. An empty list passes as well, since the
    // refusal may come before the first report.
    EXPECT_THAT(seen.written, ::testing::Each(::testing::Le(2000)));
    // The server ends the answer after the refusal, and this must not bring a second `onDone`.
    stream->cut();
    clock.runUntilIdle();
    EXPECT_EQ(seen.done, 1);
    expectUntouched();
}

// A transfer refused at its first bytes lets go of its connection: the server's next pieces find no
// reader.
TEST_F(DownloaderTest, ARefusedTransferStopsOnTheWire) {
    installOld();
    constexpr std::size_t announced = 100'000'000;
    auto stream = server.stream("GET", "/announced", 200, "application/octet-stream", announced);
    stream->send(std::string(1000, 'x'));
    // The exact size is one byte below the announced length. Only 1000 bytes have been sent, so
    // the refusal rests on the announcement, not on the count.
    auto downloader = download(std::nullopt, 1000, announced - 1, "/announced");
    EXPECT_EQ(seen.error, "size");
    EXPECT_TRUE(downloader->sizeRefused());
    // A closed connection shows only when the server writes to it: each look sends a piece more.
    EXPECT_TRUE(testing::runMainUntil(
        [&] {
            stream->send(std::string(1000, 'x'));
            return stream->clientGone();
        },
        10));
    stream->cut();
    expectUntouched();
}

// The fraction is of the announced length, and 0 while no length is announced.
TEST_F(DownloaderTest, ProgressIsAFractionOfTheAnnouncedLength) {
    server.reply("GET", "/model.bin", Reply(200, model, "application/octet-stream"));
    server.reply("GET", "/one", Reply(200, "m", "application/octet-stream"));
    server.replyGenerated("GET", "/unannounced", 2000, false);
    // `expected` is the length passed to `onProgress`: -1 stands for an unannounced one, and the
    // fraction then stays 0 even at the end.
    struct Case {
        std::string path;
        std::int64_t expected;
        double lastFraction;
    };
    for (const auto& c :
         {Case{"/model.bin", 2000, 1.0}, Case{"/one", 1, 1.0}, Case{"/unannounced", -1, 0.0}}) {
        SCOPED_TRACE(c.path);
        std::vector<std::pair<std::int64_t, double>> reports;
        auto downloader = std::make_shared<Downloader>();
        bool finished = false;
        downloader->onProgress = [&](std::int64_t, std::int64_t expected, double fraction) {
            reports.emplace_back(expected, fraction);
        };
        downloader->onDone = [&](bool, std::optional<DownloadFailure>) { finished = true; };
        // The minimum is 1 so that the one-byte body is accepted too.
        downloader->start(server.url(c.path), dest, std::nullopt, 1);
        ASSERT_TRUE(testing::runMainUntil([&] { return finished; }));
        // The callbacks hold references to this round's variables, so queued ones must run before
        // those go out of scope.
        clock.runUntilIdle();
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back(), std::make_pair(c.expected, c.lastFraction));
    }
}

TEST_F(DownloaderTest, ALowPriorityTransferAsksForTheLowestUrgency) {
    server.reply("GET", "/model.bin", Reply(200, model, "application/octet-stream"));
    for (bool lowPriority : {true, false}) {
        seen = {};
        download(digest, 1000, std::nullopt, "/model.bin", lowPriority);
        EXPECT_TRUE(seen.ok);
        // Urgency runs from 0 to 7 in the HTTP `Priority` header, and 7 is the lowest. An ordinary
        // transfer sends no such header.
        EXPECT_EQ(server.requests().back().header("Priority"), lowPriority ? "u=7" : "") << lowPriority;
    }
}

// Files as a download killed with its process leaves them, aged against the clock's wall time.
TEST_F(DownloaderTest, TemporariesOlderThanATransferCanRunAreSwept) {
    const platform::Date now = clock.now();
    // Makes a 10-byte file, or a folder, and sets its times back by `age` seconds from the clock's
    // present, since the sweep judges by age.
    auto plant = [&](const std::string& name, double age, bool asFolder = false) {
        fs::path path = folder / name;
        if (asFolder) {
            fs::create_directory(path);
        } else {
            EXPECT_TRUE(platform::Files::writeAtomically(path, std::string(10, 'x')));
        }
        auto seconds = static_cast<std::time_t>((now - age).unix());
        timespec times[2] = {{seconds, 0}, {seconds, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        return path;
    };
    const std::string uuid = platform::Crypto::uuidString();
    // One second past the limit, while the first of the kept files lies one second within it: the
    // two pin the limit from both sides.
    fs::path stale = plant(".model.bin.download-" + uuid, Downloader::resourceTimeout + 1);
    // The other entries are 90000 seconds old and stay for what they are: the model itself, a name
    // whose UUID lacks its first character, a name without the leading dot, and a folder.
    std::vector<fs::path> kept = {
        // A transfer may still write it.
        plant(".model.bin.download-" + platform::Crypto::uuidString(), Downloader::resourceTimeout - 1),
        // Not named as a download's temporary file.
        plant("model.bin", 90000), plant(".model.bin.download-" + uuid.substr(1), 90000),
        plant("model.bin.download-" + uuid, 90000),
        // Not a file.
        plant(".other.download-" + platform::Crypto::uuidString(), 90000, true)};

    Downloader::sweepStaleTemporaries(folder, now);

    EXPECT_FALSE(fs::exists(stale));
    for (const auto& path : kept) {
        EXPECT_TRUE(fs::exists(path)) << path;
    }
    // Only the stale file is counted, with its 10 bytes.
    EXPECT_THAT(
        logLinesStarting("model: "),
        ::testing::ElementsAre("model: removed 1 interrupted downloads (10 bytes) from " + folder.string()));
    // A missing folder is passed over without a further log line.
    Downloader::sweepStaleTemporaries(folder / "missing", now);
    EXPECT_EQ(logLinesStarting("model: ").size(), 1u);
}

TEST_F(DownloaderTest, ACancelEndsTheTransferOnce) {
    installOld();
    auto stream = server.stream("GET", "/slow", 200, "application/octet-stream");
    stream->send(std::string(100, 'x'));
    auto downloader = std::make_shared<Downloader>();
    int done = 0;
    // `ok` and `error` start as the opposite of what is expected, so the checks fail if `onDone`
    // does not set them.
    bool ok = true;
    std::optional<DownloadFailure> error = DownloadFailure{};
    // Cancels from inside the downloader's own callback, where the transfer is still under way.
    // The shared pointer is captured by reference, so the downloader does not keep itself alive.
    downloader->onProgress = [&](std::int64_t, std::int64_t, double) { downloader->cancel(); };
    downloader->onDone = [&](bool success, std::optional<DownloadFailure> e) {
        ++done;
        ok = success;
        error = e;
    };
    downloader->start(server.url("/slow"), dest, digest, 10);
    ASSERT_TRUE(testing::runMainUntil([&] { return done > 0; }));
    // Neither a second cancel nor the server's cut may bring another `onDone`.
    downloader->cancel();
    stream->cut();
    clock.runUntilIdle();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(ok);
    // A cancel ends with `ok` false and no failure, which is how a caller tells it from a transfer
    // that went wrong.
    EXPECT_EQ(error, std::nullopt);
    EXPECT_TRUE(downloader->isCancelled());
    EXPECT_FALSE(downloader->transportError().has_value());
    expectUntouched();
}

TEST_F(DownloaderTest, DigestsOfFiles) {
    EXPECT_EQ(Downloader::fileSHA256(folder / "none"), std::nullopt);
    EXPECT_EQ(Downloader::fileSHA256(folder), std::nullopt) << "a folder opens but cannot be read";
    const auto unchecked = DownloadFailure::Kind::unchecked;
    // A file that cannot be read is `unchecked`, which keeps it apart from one whose digest
    // differs and is `damaged`.
    EXPECT_EQ(Downloader::verifySHA256(folder, digest).value_or(DownloadFailure{}).kind, unchecked);
    auto file = folder / "f";
    ASSERT_TRUE(platform::Files::writeAtomically(file, model));
    EXPECT_EQ(Downloader::fileSHA256(file), digest);
    // No value means that the digest matches.
    EXPECT_EQ(Downloader::verifySHA256(file, digest), std::nullopt);
    EXPECT_EQ(Downloader::verifySHA256(folder / "none", digest).value_or(DownloadFailure{}).kind, unchecked);
}

} // namespace
} // namespace marlet
