// Verifying a 100 MB update archive (its SHA-256 and the Ed25519 signature over it), against reading
// the same file; and reading and choosing from a signed feed of 500 items, against parsing its JSON.
#include "models/Downloader.hpp"
#include "models/UpdateVersion.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/update/UpdateFramework.hpp"
#include "tests/support/QuietUpdateDriver.hpp"
#include "tests/support/TempHome.hpp"

#include <benchmark/benchmark.h>
#include <fstream>

using namespace marlet;

namespace {

namespace fs = std::filesystem;
namespace update = platform::update;
using platform::Crypto;
using platform::Json;

// The key pair is made once per setting: what is signed with its private half is verified with its
// public half, so both must come from the same setting.
struct UpdateBenchSetting {
    marlet::testing::TempHome home;
    platform::Platform platform{std::make_shared<platform::ManualClock>()};
    Crypto::Ed25519KeyPair key = Crypto::ed25519GenerateKey();
};

UpdateBenchSetting& updateSetting() {
    // Built on the first call and kept until the process ends, so the archive, the key and the
    // temporary folder are shared by the benchmarks that ask for them, whichever runs first.
    static UpdateBenchSetting setting;
    return setting;
}

fs::path archiveFile() {
    // The initialiser runs once, so the archive is written a single time however often the
    // benchmarks call this.
    static const fs::path file = [] {
        auto path = updateSetting().home.path() / "archive.tar";
        std::ofstream out(path, std::ios::binary);
        std::string block(1 << 20, 'a');
        for (int mib = 0; mib < 100; ++mib) {
            // Makes the blocks differ from one another: the first byte runs from 0 to 99, over 100
            // × 1048576 = 104857600 bytes in all.
            block[0] = static_cast<char>(mib);
            out << block;
        }
        // `out` is destroyed as the lambda returns, which flushes and closes the file before a
        // benchmark opens it.
        return path;
    }();
    return file;
}

void BM_ReadArchive(benchmark::State& state) {
    const auto file = archiveFile();
    // Takes its size from the downloader's own digest chunk and is allocated once, outside the
    // timed loop.
    std::string buffer(Downloader::digestChunk, '\0');
    for (auto _ : state) {
        std::ifstream in(file, std::ios::binary);
        std::size_t total = 0;
        // A short last read makes the stream false although bytes arrived, so `gcount` is asked as
        // well. With 10 bytes and a buffer of 4, the reads bring 4, 4 and 2; the third fails but
        // is still counted, and the next brings 0 and ends the loop.
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
            total += static_cast<std::size_t>(in.gcount());
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReadArchive)->Unit(benchmark::kMillisecond);

void BM_VerifyArchive(benchmark::State& state) {
    const auto file = archiveFile();
    auto& setting = updateSetting();
    const auto digestHex = *Downloader::fileSHA256(file);
    std::string digest;
    // Two hex digits make one byte, "ff" giving 255, so the 64 digits become the 32 raw bytes. The
    // signature is made and checked over these, not over the hex text.
    for (std::size_t i = 0; i < digestHex.size(); i += 2) {
        digest += static_cast<char>(std::stoi(digestHex.substr(i, 2), nullptr, 16));
    }
    const auto signature = *Crypto::ed25519Sign(setting.key.privateKey, digest);
    for (auto _ : state) {
        // `verifySHA256` gives a false value when the digest matches, hence the negation. The
        // signature is checked only after a match, so both steps are timed only while the file
        // still has the digest taken above.
        bool ok = !Downloader::verifySHA256(file, digestHex) &&
                  Crypto::ed25519Verify(setting.key.publicKey, digest, signature);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_VerifyArchive)->Unit(benchmark::kMillisecond);

std::string feedOf500() {
    Json items = Json::array();
    for (int at = 0; at < 500; ++at) {
        // Every third item from 0 to 498 is in the beta channel, 167 in all; the last, 1.499, is
        // not (499 % 3 is 1).
        items.push_back({{"version", "1." + std::to_string(at)},
                         {"channel", at % 3 == 0 ? Json("beta") : Json(nullptr)},
                         {"url", "https://marlet.test/Marlet-1." + std::to_string(at) + ".tar"},
                         {"length", 48000000 + at},
                         {"sha256", std::string(64, 'a')},
                         {"signature", std::string(88, 'A')},
                         {"description", "- A change\n- Another change\n- A third"},
                         {"descriptionFormat", "markdown"}});
    }
    // The null was only a placeholder to keep one initialiser for all items. Removing the key
    // leaves the other 333 items with no channel at all, and changes each object without resizing
    // the array being walked.
    for (auto& item : items) {
        if (item["channel"].is_null()) {
            item.erase("channel");
        }
    }
    return platform::dumpJson(Json{{"items", items}});
}

void BM_ParseFeedJson(benchmark::State& state) {
    // `feedOf500` builds the same text on each call, so this parses the very bytes that the signed
    // feed benchmark reads.
    const auto body = feedOf500();
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::parseJson(body));
    }
}
BENCHMARK(BM_ParseFeedJson)->Unit(benchmark::kMicrosecond);

void BM_ReadAndChooseFromSignedFeed(benchmark::State& state) {
    auto& setting = updateSetting();
    const auto bundle = setting.home.path() / "Marlet.app";
    fs::create_directories(bundle / "Contents");
    // The temporary stream closes at the end of this statement, so the feed address and public key
    // are on disk before the framework is made from the bundle.
    std::ofstream(bundle / "Contents/Info.json") << platform::dumpJson(Json{
        {std::string(update::UpdateFramework::feedAddressKey), "https://marlet.test/f"},
        {std::string(update::UpdateFramework::publicKeyKey), Crypto::base64Encode(setting.key.publicKey)}});
    marlet::testing::QuietUpdateDriver driver;
    driver.automaticChecks = false;
    marlet::testing::ChannelUpdateDelegate delegate;
    // The same name that `feedOf500` gives to every third item.
    delegate.channels = {"beta"};
    update::UpdateHost host{
        "1.2",
        "15.0",
        [](const std::string& a, const std::string& b) { return UpdateVersion::comesAfter(a, b); },
        {},
        {}};
    // The driver and the delegate are declared earlier and so outlive the framework that is given
    // them.
    update::UpdateFramework framework(bundle, host, driver, delegate);
    (void)framework.start();
    const auto body = feedOf500();
    // Signed over the exact bytes of `body`, with the private half of the key whose public half is
    // in `Info.json`; formatting the JSON again after this would break the match.
    const auto signature = Crypto::base64Encode(*Crypto::ed25519Sign(setting.key.privateKey, body));
    for (auto _ : state) {
        auto items = framework.readFeed(body, signature);
        benchmark::DoNotOptimize(framework.choose(*items));
    }
}
BENCHMARK(BM_ReadAndChooseFromSignedFeed)->Unit(benchmark::kMicrosecond);

} // namespace
