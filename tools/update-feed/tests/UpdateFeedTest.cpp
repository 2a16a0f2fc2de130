/*
 * Publishes small made-up bundles into a temporary site folder and checks the result from the
 * consumer's side. The fixture's sign builds a bundle and publishes it with the test's key, and
 * readFeed hands the resulting feed and signature to a real UpdateFramework holding the matching
 * public key. The site folder persists through a test, so successive sign calls add to the same
 * feed. The refusal tests call publish or readPrivateKey with bad input and look at what was left
 * on disk.
 */
#include "tools/update-feed/UpdateFeed.hpp"

#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/update/ArchiveUnpacker.hpp"
#include "platform/update/BundleInstaller.hpp"
#include "platform/update/UpdateFramework.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/QuietUpdateDriver.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/TempFolder.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace marlet::tools {
namespace {

namespace fs = std::filesystem;
using platform::Crypto;
using platform::Json;
using platform::update::UpdateFramework;

class UpdateFeedTest : public testing::PlatformTest {
protected:
    testing::TempFolder folder{"update-feed"};
    Crypto::Ed25519KeyPair key = Crypto::ed25519GenerateKey();
    fs::path site = folder.path() / "site";

    // A built bundle of `version` with a program, a resource and a link between them.
    fs::path build(const std::string& version) {
        // The version goes into the parent folder, so the bundle is named Marlet.app throughout
        // and its archives come out as Marlet-1.3.tar and the like. An earlier build of the same
        // version is removed first, since create_symlink fails when the link already exists.
        const auto bundle = folder.path() / ("build-" + version) / "Marlet.app";
        fs::remove_all(bundle);
        fs::create_directories(bundle / "Contents/MacOS");
        fs::create_directories(bundle / "Contents/Resources");
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the bundle is used.
        std::ofstream(bundle / "Contents/Info.json")
            << platform::dumpJson(Json{{"CFBundleShortVersionString", version}});
        std::ofstream(bundle / "Contents/MacOS/Marlet") << "program " << version;
        std::ofstream(bundle / "Contents/Resources/words.txt") << "words";
        fs::create_symlink("../Resources/words.txt", bundle / "Contents/MacOS/words");
        return bundle;
    }
    std::expected<std::string, std::string> sign(const std::string& version,
                                                 std::optional<std::string> channel = std::nullopt) {
        UpdateFeed::Release release{build(version),
                                    key.privateKey,
                                    "https://marlet.test/",
                                    site,
                                    channel,
                                    "- One\n- Two",
                                    "markdown",
                                    ""};
        return UpdateFeed::publish(release);
    }
    // The items of the folder's feed as a framework holding this test's key reads them.
    std::vector<platform::update::FeedItem> readFeed() {
        // A stand-alone host bundle, apart from those being published: its info file gives the
        // framework the feed address and the public key to check signatures with. It is rewritten
        // on each call, so readFeed can be called repeatedly.
        const auto host = folder.path() / "installed/Marlet.app";
        fs::create_directories(host / "Contents");
        std::ofstream(host / "Contents/Info.json", std::ios::trunc) << platform::dumpJson(
            Json{{std::string(UpdateFramework::feedAddressKey), "https://marlet.test/feed.json"},
                 {std::string(UpdateFramework::publicKeyKey), Crypto::base64Encode(key.publicKey)}});
        testing::QuietUpdateDriver driver;
        testing::ChannelUpdateDelegate delegate;
        UpdateFramework framework(host, {"1.2", "15.0", {}, {}, {}}, driver, delegate);
        EXPECT_TRUE(framework.start());
        auto items = framework.readFeed(testing::readBack(site / "feed.json").value_or(""),
                                        testing::readBack(site / "feed.json.sig").value_or(""));
        EXPECT_TRUE(items) << items.error().message;
        // A feed that fails to read has already been reported above; the empty list lets the
        // calling test go on without dereferencing an error.
        return items.value_or(std::vector<platform::update::FeedItem>{});
    }
};

TEST_F(UpdateFeedTest, ASignedReleaseIsAnArchiveTheFrameworkVerifiesAndUnpacksToTheSameBundle) {
    ASSERT_EQ(sign("1.3"), "1.3");
    const auto items = readFeed();
    ASSERT_EQ(items.size(), 1u);
    const auto& item = items.front();
    EXPECT_EQ(item.displayVersion, "1.3");
    EXPECT_EQ(item.channel, std::nullopt);
    EXPECT_EQ(item.archiveURL, "https://marlet.test/Marlet-1.3.tar");
    EXPECT_EQ(item.description, "- One\n- Two");
    EXPECT_EQ(item.descriptionFormat, "markdown");

    const auto archive = testing::readBack(site / "Marlet-1.3.tar").value_or("");
    EXPECT_EQ(item.archiveLength, static_cast<std::int64_t>(archive.size()));
    EXPECT_EQ(item.archiveSHA256, Crypto::sha256Hex(archive));
    // Verification takes the raw digest, as publish signs it. The hexadecimal form compared above
    // would not verify, being different bytes.
    EXPECT_TRUE(Crypto::ed25519Verify(key.publicKey, Crypto::sha256(archive),
                                      Crypto::base64Decode(item.archiveSignature).value_or("")));

    const auto unpacked = folder.path() / "unpacked";
    fs::create_directory(unpacked);
    ASSERT_TRUE(platform::update::ArchiveUnpacker::unpack(site / "Marlet-1.3.tar", unpacked));
    ASSERT_TRUE(platform::update::BundleInstaller::stagedBundle(unpacked, "Marlet.app", "1.3"));
    EXPECT_EQ(testing::readBack(unpacked / "Marlet.app/Contents/MacOS/Marlet"), "program 1.3");
    // The first check shows that the link was archived as a link with its relative target
    // unchanged, the second that this target resolves inside the unpacked copy.
    EXPECT_EQ(fs::read_symlink(unpacked / "Marlet.app/Contents/MacOS/words"), "../Resources/words.txt");
    EXPECT_EQ(testing::readBack(unpacked / "Marlet.app/Contents/MacOS/words"), "words");
}

TEST_F(UpdateFeedTest, ReleasesAccumulateInOneFeedAndTheDailyCheckNamesTheNewestStableOne) {
    struct Step {
        std::string version;
        std::optional<std::string> channel;
        std::vector<std::string> versions; // the feed's, in order
        std::string latest;                // downloads/latest.json's
    };
    // The steps share one site and depend on their order. The beta release joins the feed but
    // leaves latest at 1.3. Then 1.10 overtakes 1.3, which a plain text comparison would get
    // wrong. Publishing 1.3 again moves its item to the end without taking latest back from 1.10.
    const Step steps[] = {
        {"1.3", std::nullopt, {"1.3"}, "1.3"},
        {"1.4-beta", "beta", {"1.3", "1.4-beta"}, "1.3"},
        {"1.10", std::nullopt, {"1.3", "1.4-beta", "1.10"}, "1.10"},
        {"1.3", std::nullopt, {"1.4-beta", "1.10", "1.3"}, "1.10"},
    };
    for (const auto& step : steps) {
        ASSERT_EQ(sign(step.version, step.channel), step.version);
        std::vector<std::string> versions;
        for (const auto& item : readFeed()) {
            versions.push_back(item.version);
        }
        EXPECT_EQ(versions, step.versions) << step.version;
        auto latest = platform::parseJson(testing::readBack(site / "downloads/latest.json").value_or(""));
        ASSERT_TRUE(latest);
        EXPECT_EQ(platform::jsonString(*latest, "version"), step.latest) << step.version;
    }
}

TEST_F(UpdateFeedTest, ABundleWithoutVersionOrAnAddressThatIsNotHttpsIsRefused) {
    const auto bundle = build("1.3");
    struct Case {
        fs::path bundle;
        std::string baseURL;
    };
    const auto unversioned = folder.path() / "Other.app";
    fs::create_directories(unversioned / "Contents");
    std::ofstream(unversioned / "Contents/Info.json") << "{}";
    // Each case breaks one condition and keeps the other valid: no version in the bundle, a scheme
    // other than https, and an address without the final slash.
    const Case cases[] = {
        {unversioned, "https://marlet.test/"},
        {bundle, "http://marlet.test/"},
        {bundle, "https://marlet.test"},
    };
    for (const auto& c : cases) {
        UpdateFeed::Release release{c.bundle, key.privateKey, c.baseURL, site, std::nullopt, "", {}, ""};
        EXPECT_FALSE(UpdateFeed::publish(release)) << c.baseURL;
        EXPECT_FALSE(fs::exists(site / "feed.json")) << c.baseURL;
    }
    // Version and address are valid here, so publish gets as far as signing before the key stops
    // it. By then it has created the site folder, which the cases above do not, and the feed.json
    // written next needs that folder to exist.
    UpdateFeed::Release unkeyed{bundle, "short", "https://marlet.test/", site, std::nullopt, "", {}, ""};
    EXPECT_FALSE(UpdateFeed::publish(unkeyed));
    EXPECT_FALSE(fs::exists(site / "feed.json"));

    // A folder whose feed is not a feed is left as it is.
    std::ofstream(site / "feed.json") << "[]";
    // The key and bundle are good this time, so the refusal comes from the feed already there: its
    // JSON parses, but to an array and not an object.
    EXPECT_FALSE(sign("1.3"));
    EXPECT_EQ(testing::readBack(site / "feed.json"), "[]");
    EXPECT_FALSE(fs::exists(site / "feed.json.sig"));
}

TEST_F(UpdateFeedTest, TheKeyFileHoldsTheSeedInBase64) {
    const auto file = folder.path() / "key";
    std::ofstream(file) << Crypto::base64Encode(key.privateKey) << "\n";
    EXPECT_EQ(UpdateFeed::readPrivateKey(file), key.privateKey);
    // The file is truncated for each text, so nothing of the valid key remains from the check
    // before.
    for (const char* text : {"c2hvcnQ=\n", "not base64", ""}) {
        std::ofstream(file, std::ios::trunc) << text;
        EXPECT_FALSE(UpdateFeed::readPrivateKey(file)) << text;
    }
    EXPECT_FALSE(UpdateFeed::readPrivateKey(folder.path() / "missing"));
}

} // namespace
} // namespace marlet::tools
