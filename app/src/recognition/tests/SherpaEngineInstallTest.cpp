/*
 * Runs SherpaEngine::installArchive against real tar archives in a temporary home and checks what
 * it leaves on disk. The fixture writes a small set of model files, records their digests in
 * `model`, packs them with the system tar and installs the result. Refusals are checked by their
 * exact message, by the state of the destination and by what remains in the models folder.
 * Archives that tar would not write itself are built byte by byte with rawTar. The last test needs
 * no fixture and covers ModelArchiveListing, which reads tar's verbose listing and judges whether
 * its members may be unpacked.
 */
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Files.hpp"
#include "recognition/ModelArchiveListing.hpp"
#include "recognition/SherpaEngine.hpp"
#include "standins/sherpa/src/ToneParakeetFolder.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/ReadBack.hpp"

#include <cstdlib>
#include <gmock/gmock.h>

#ifdef SHERPA_LIBRARY
namespace marlet {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Expected when the archive cannot be read, and also when it holds a refused kind of member, a
// name leading outside or a file above the cap.
const std::string corrupt = "Не удалось распаковать модель. Скачайте её ещё раз.";
// Expected when the archive reads well but the four files are not all found inside a model folder.
const std::string missingFiles = "В архиве не хватает файлов модели. Скачайте её ещё раз.";

// One member of a hand-made tar archive: any name and type, as no well-behaved packer writes them.
struct RawMember {
    // At most 100 bytes, the room the header has for it; rawTar does not check this, and the
    // fields written after the name would overwrite the rest.
    std::string name;
    char type = '0'; // '0' file, '1' hard link, '2' symlink, '3' character device, '5' folder
    std::string contents;
    std::string link;
};

// Fills the digits from the last to the first, three bits at a time, and ends with a NUL that
// counts towards `width`: octal(0644, 8) gives "0000644" and the NUL. Digits that do not fit are
// dropped from the front, and `width` must be at least 1.
std::string octal(std::uint64_t value, std::size_t width) {
    std::string digits(width - 1, '0');
    for (std::size_t i = width - 1; i-- > 0; value >>= 3) {
        digits[i] = static_cast<char>('0' + (value & 7));
    }
    return digits + '\0';
}

// An uncompressed ustar archive of `members`.
std::string rawTar(const std::vector<RawMember>& members) {
    std::string archive;
    for (const auto& m : members) {
        std::string header(512, '\0');
        // Each replace puts in as many bytes as it takes out, so the header stays at 512 bytes and
        // the fixed offsets below stay right.
        header.replace(0, m.name.size(), m.name);
        header.replace(100, 8, octal(m.type == '5' ? 0755 : 0644, 8));
        header.replace(108, 8, octal(0, 8));
        header.replace(116, 8, octal(0, 8));
        header.replace(124, 12, octal(m.contents.size(), 12));
        header.replace(136, 12, octal(0, 12));
        // The checksum is defined over the header with its own field read as eight spaces, so they
        // must be there before the bytes are summed.
        header.replace(148, 8, std::string(8, ' '));
        header[156] = m.type;
        header.replace(157, m.link.size(), m.link);
        // The explicit length keeps the NUL in the string; without it the literal would end after
        // five letters and the header would shrink.
        header.replace(257, 6, std::string("ustar\0", 6));
        header.replace(263, 2, "00");
        unsigned sum = 0;
        for (const char c : header) {
            // Names may hold bytes above 0x7F, which a signed char would subtract from the sum
            // instead of adding.
            sum += static_cast<unsigned char>(c);
        }
        // Six digits and a NUL replace seven of the eight spaces; the last space stays as the end
        // of the field.
        header.replace(148, 7, octal(sum, 7));
        // Contents are padded to whole 512-byte blocks: 3 bytes get 509 zeros, while 512 or 0
        // bytes get none thanks to the outer remainder.
        archive += header + m.contents + std::string((512 - m.contents.size() % 512) % 512, '\0');
    }
    // Two zero blocks mark the end of a tar archive.
    return archive + std::string(1024, '\0');
}

class SherpaEngineInstallTest : public testing::AppTest {
protected:
    // Digests are taken from the files as first written, so a test that changes a packed file
    // afterwards gets a mismatch. The check is an EXPECT because the ASSERT macros cannot be used
    // in a constructor.
    SherpaEngineInstallTest() {
        fs::create_directories(models);
        fs::create_directories(source / "sherpa-onnx-nemo-parakeet-tdt-0.6b-v3-int8");
        EXPECT_TRUE(standins::sherpa::ToneParakeetFolder::write(packed().string()));
        model.id = "parakeet-tdt-v3";
        model.filename = "parakeet-tdt-v3";
        model.engine = ASREngine::sherpa;
        for (const auto name : SherpaEngine::requiredFiles) {
            model.files.emplace_back(name, platform::Crypto::sha256Hex(*testing::readBack(packed() / name)));
        }
    }

    fs::path packed() const { return source / "sherpa-onnx-nemo-parakeet-tdt-0.6b-v3-int8"; }

    // Packs what `source` holds (or the given entries of it) as the download is packed.
    void pack(const std::vector<std::string>& entries = {"."}) const {
        // With -C the member names are relative to `source`. The single quotes let paths hold
        // spaces, but not a single quote.
        std::string command = "/usr/bin/tar cjf '" + archive.string() + "' -C '" + source.string() + "'";
        for (const auto& entry : entries) {
            command += " '" + entry + "'";
        }
        // A failed ASSERT leaves pack() but not the test that called it.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // An old model at the destination, told by its marker.
    void installOldModel() const {
        fs::create_directories(destination);
        std::ofstream(destination / "old-marker") << "old";
    }

    // Gives nothing on success and the message for the user on failure.
    std::optional<std::string> install(const SherpaEngine::InstallOptions& options = {}) const {
        return SherpaEngine::installArchive(archive, destination, model, options);
    }

    // What the models folder holds besides the destination.
    std::vector<std::string> leftovers() const {
        // The archive lies in the models folder too, so an empty result also shows that it was
        // removed.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(models)) {
            if (entry.path() != destination) {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }

    std::vector<std::string> destinationFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(destination)) {
            names.push_back(entry.path().filename().string());
        }
        // Directory order is unspecified, and ElementsAre compares in order.
        std::ranges::sort(names);
        return names;
    }

    // Members are initialised in this order, so `models` has to stay ahead of the two paths built
    // from it.
    const fs::path models = home() / ".whisper-models";
    const fs::path destination = models / "parakeet-tdt-v3";
    const fs::path archive = models / "parakeet-tdt-v3.tar.bz2";
    const fs::path source = home() / "source";
    ModelChoice model;
};

// Neither the README from the archive nor the marker of the old model may survive: the folder is
// replaced, not merged, and takes just the required files.
TEST_F(SherpaEngineInstallTest, ReplacesTheOldModelWithTheFourCheckedFiles) {
    std::ofstream(packed() / "README.md") << "not a model file";
    installOldModel();
    pack();
    EXPECT_EQ(install(), std::nullopt);
    EXPECT_THAT(destinationFiles(),
                ElementsAre("decoder.int8.onnx", "encoder.int8.onnx", "joiner.int8.onnx", "tokens.txt"));
    EXPECT_TRUE(SherpaEngine::filesPresent(destination.string()));
    EXPECT_FALSE(fs::exists(archive));
    EXPECT_THAT(leftovers(), IsEmpty());
}

TEST_F(SherpaEngineInstallTest, ABadDigestLeavesTheOldModelAndCleansUp) {
    // Appended after the constructor took the digests, so this one file no longer matches.
    std::ofstream(packed() / "joiner.int8.onnx", std::ios::app) << "changed";
    installOldModel();
    pack();
    EXPECT_EQ(install(), "Файл joiner.int8.onnx не прошёл проверку. Скачайте модель ещё раз.");
    EXPECT_THAT(destinationFiles(), ElementsAre("old-marker"));
    EXPECT_FALSE(fs::exists(archive));
    EXPECT_THAT(leftovers(), IsEmpty());
}

TEST_F(SherpaEngineInstallTest, ArchivesWithoutAModelFolderOrUnreadableAreRefused) {
    // The folder is there, but three of its four files are not.
    pack({"sherpa-onnx-nemo-parakeet-tdt-0.6b-v3-int8/encoder.int8.onnx"});
    EXPECT_EQ(install(), missingFiles);
    EXPECT_FALSE(fs::exists(archive));

    // The model files at the top level, with no folder around them.
    ASSERT_EQ(std::system(("/usr/bin/tar cjf '" + archive.string() + "' -C '" + packed().string() +
                           "' encoder.int8.onnx decoder.int8.onnx joiner.int8.onnx tokens.txt")
                              .c_str()),
              0);
    // All four files are present this time, so it is the absent folder that gets the archive
    // refused.
    EXPECT_EQ(install(), missingFiles);

    std::ofstream(archive) << "BZh91AY&SY this is no archive";
    EXPECT_EQ(install(), corrupt);
    EXPECT_FALSE(fs::exists(archive));
    EXPECT_FALSE(fs::exists(destination));
    EXPECT_THAT(leftovers(), IsEmpty());
}

TEST_F(SherpaEngineInstallTest, AFailedMoveIntoPlacePutsTheOldModelBack) {
    installOldModel();
    pack();
    SherpaEngine::InstallOptions options;
    options.move = [&](const fs::path& from, const fs::path& to) -> platform::FileResult<void> {
        // Refuses just the move of the new model into place. The old model comes back from a
        // folder of another name, so its way home stays open.
        if (to == destination && from.filename() == "model") {
            return std::unexpected(platform::FileError{ENOSPC, to, "rename"});
        }
        return platform::Files::rename(from, to);
    };
    EXPECT_EQ(install(options), "Не удалось установить модель: " + std::generic_category().message(ENOSPC));
    EXPECT_THAT(destinationFiles(), ElementsAre("old-marker"));
    EXPECT_THAT(leftovers(), IsEmpty());

    // When the old model cannot go back either, it is kept where it is and its place logged.
    pack();
    options.move = [&](const fs::path& from, const fs::path& to) -> platform::FileResult<void> {
        // Now both moves to the destination fail, that of the new model and that of the old one
        // going back.
        if (to == destination) {
            return std::unexpected(platform::FileError{EIO, to, "rename"});
        }
        return platform::Files::rename(from, to);
    };
    EXPECT_EQ(install(options), "Не удалось установить модель: " + std::generic_category().message(EIO));
    EXPECT_FALSE(fs::exists(destination));
    const auto kept = logLinesStarting("Previous Parakeet model retained for recovery: ");
    ASSERT_EQ(kept.size(), 1u);
    // The path is what follows the first ": ", which is the end of the prefix searched for.
    const fs::path previous = kept.front().substr(kept.front().find(": ") + 2);
    EXPECT_EQ(previous.filename(), "previous-model");
    // The old model sits in a working folder directly under the models folder, and that folder
    // must outlive the failure.
    EXPECT_EQ(previous.parent_path().parent_path(), models);
    EXPECT_TRUE(fs::exists(previous / "old-marker"));
}

TEST_F(SherpaEngineInstallTest, UnsafeMembersAreRefusedBeforeAnythingIsUnpacked) {
    const std::string folder = "sherpa-onnx-nemo-parakeet-tdt-0.6b-v3-int8/";
    // Hides the fixture's `model` inside this test; install() still uses the fixture's. The four
    // files are genuine, so each case differs from a complete set by its one added member.
    std::vector<RawMember> model;
    for (const auto name : SherpaEngine::requiredFiles) {
        model.push_back({folder + std::string(name), '0', *testing::readBack(packed() / name), ""});
    }
    const fs::path outside = home() / "outside";
    struct Case {
        const char* name;
        RawMember member;
    };
    for (const auto& c : std::vector<Case>{
             {"a symlink", {folder + "link", '2', "", outside.string()}},
             {"a parent part", {"../../../outside", '0', "written", ""}},
             {"an absolute name", {outside.string(), '0', "written", ""}},
             {"a hard link", {folder + "hard", '1', "", folder + "tokens.txt"}},
             {"a device", {folder + "null", '3', "", ""}},
         }) {
        auto members = model;
        members.push_back(c.member);
        std::ofstream(archive, std::ios::binary) << rawTar(members);
        EXPECT_EQ(install(), corrupt) << c.name;
        // symlink_status does not follow links, so even a dangling link at this path would be
        // noticed.
        EXPECT_FALSE(fs::exists(fs::symlink_status(outside))) << c.name;
        EXPECT_FALSE(fs::exists(destination)) << c.name;
        EXPECT_THAT(leftovers(), IsEmpty()) << c.name;
    }

    // Members above the cap.
    pack();
    SherpaEngine::InstallOptions options;
    // A limit in bytes for a single file, not a number of members: the archive has far fewer than
    // 100 entries and is still refused.
    options.memberCap = 100;
    EXPECT_EQ(install(options), corrupt);
    pack();
    // The same files pass under the higher cap, which shows that their size alone was the reason.
    options.memberCap = 10000;
    EXPECT_EQ(install(options), std::nullopt);
}

TEST(ModelArchiveListingTest, ReadsTheVerboseListingOfTar) {
    using Member = ModelArchiveListing::Member;
    // The padding before the size is skipped, while the spaces inside the name are kept.
    EXPECT_EQ(ModelArchiveListing::parseLine("-rw-r--r-- 0/0               3 2026-12-17 18:45:21 m/a b/f x"),
              (Member{'-', 3, "m/a b/f x"}));
    EXPECT_EQ(ModelArchiveListing::parseLine("drwxr-xr-x 0/0 0 2026-12-17 18:45:21 m/"),
              (Member{'d', 0, "m/"}));
    // A device lists its two numbers where a file has its size, and so counts as 0 bytes.
    EXPECT_EQ(ModelArchiveListing::parseLine("crw-r--r-- 0/0 1,3 2026-12-17 18:45:21 m/dev"),
              (Member{'c', 0, "m/dev"}));
    // A size that is no number, and a line that stops before the time and name, give no member.
    EXPECT_FALSE(ModelArchiveListing::parseLine("-rw-r--r-- 0/0 x3 2026-12-17 18:45:21 m/f"));
    EXPECT_FALSE(ModelArchiveListing::parseLine("-rw-r--r-- 0/0 3 2026-12-17"));

    // The first limit is for one member and the second for all together. Both are inclusive: the
    // largest file has 60 bytes and the sum is 60 + 50 = 110.
    const ModelArchiveListing listing{{{'d', 0, "m/"}, {'-', 60, "m/a"}, {'-', 50, "m/b"}}};
    EXPECT_TRUE(listing.safeToUnpack(60, 110));
    EXPECT_FALSE(listing.safeToUnpack(59, 110));
    EXPECT_FALSE(listing.safeToUnpack(60, 109)); // above the free space together
    // A part that is exactly ".." is refused, even behind a harmless one; names that merely begin
    // or end with two dots, as in the next line, pass.
    EXPECT_FALSE((ModelArchiveListing{{{'-', 1, "m/..x/../a"}}}.safeToUnpack(60, 110)));
    EXPECT_TRUE((ModelArchiveListing{{{'-', 1, "m/..x/a.."}}}.safeToUnpack(60, 110)));
}

} // namespace
} // namespace marlet
#endif
