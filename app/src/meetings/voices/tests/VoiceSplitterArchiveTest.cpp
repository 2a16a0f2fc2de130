/*
 * Packs small model archives, hands them to VoiceSplitter::installArchive and checks both the
 * answer and what is left in the support folder. The fixture writes the models once under scratch
 * and keeps their digests in files; a test turns them into tar entries, may alter these, and packs
 * them. installArchive uses up the archive it is given, so another is packed before the next call.
 * Its answers separate installed from refused, for a bad archive, and failed, for a local problem.
 */
#include "meetings/voices/VoiceSplitterArchive.hpp"

#include "meetings/voices/tests/VoiceSplitterModels.hpp"
#include "platform/foundation/Environment.hpp"
#include "tests/support/AppTest.hpp"

#include <fstream>
#include <gmock/gmock.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using testing::TarEntry;
using ArchiveKind = VoiceSplitter::InstallResult::Kind;

class VoiceSplitterArchiveTest : public testing::AppTest {
protected:
    VoiceSplitterArchiveTest() { files = testing::writeVoiceSplitterModels(home() / "scratch"); }

    std::vector<TarEntry> soundEntries() const {
        return testing::voiceSplitterArchiveEntries(home() / "scratch", files);
    }
    VoiceSplitterArtifact pack(const std::vector<TarEntry>& entries) const {
        return testing::packVoiceSplitterArchive(archive(), entries);
    }
    fs::path archive() const { return support() / "voice-splitter-models-t1.tar.gz"; }
    fs::path support() const { return home() / "support"; }

    VoiceSplitterManifest::Files files;
};

TEST_F(VoiceSplitterArchiveTest, ASoundArchiveReplacesOtherVersionsAndLeavesNothingBehind) {
    fs::create_directories(support() / "models-t0/speaker-diarization");
    // An unpack folder left over for the same version must neither block the installation nor
    // survive it; the exact listing below has room for models-t1 alone.
    fs::create_directories(support() / ".unpack-t1/old");
    auto artifact = pack(soundEntries());
    EXPECT_EQ(VoiceSplitter::installArchive(archive(), artifact, support(), files),
              (VoiceSplitter::InstallResult{ArchiveKind::installed, {}}));
    EXPECT_THAT(*platform::Files::list(support()), ::testing::ElementsAre("models-t1"));
    EXPECT_EQ(VoiceSplitter::verifyModels(support() / "models-t1", files), std::nullopt);
}

TEST_F(VoiceSplitterArchiveTest, AnArchiveNotPinnedOrUnsafeIsRefusedBeforeAnythingMoves) {
    using Entries = std::vector<TarEntry>;
    struct Case {
        std::string name;
        std::function<void(Entries&)> change;
        std::string reason;
        // Runs after packing, while change runs before it. An altered entry list is thus pinned
        // with its own size and digest and gets past those two checks to the one under test. The
        // default lets a row leave this field out.
        std::function<void(VoiceSplitterArtifact&)> pin = [](VoiceSplitterArtifact&) {};
    };
    const auto top = std::string("voice-splitter-models/");
    const std::vector<Case> cases = {
        {"one byte long", [](Entries&) {}, "the archive's size is not the pinned one",
         [](VoiceSplitterArtifact& a) { a.bytes -= 1; }},
        {"another digest", [](Entries&) {}, "the archive's SHA-256 is not the pinned one",
         [](VoiceSplitterArtifact& a) { a.sha256 = std::string(64, 'b'); }},
        {"climbs out",
         [&](Entries& e) {
             e.push_back({top + "speaker-diarization/../../x", TarEntry::Kind::file, "x"});
         },
         "the archive holds a path that climbs out with .."},
        {"leading dot part",
         [&](Entries& e) {
             // Each entry still resolves to a place inside the top folder, but the ./ prefix is
             // enough to count as outside it.
             for (auto& entry : e) {
                 entry.name = "./" + entry.name;
             }
         },
         "the archive holds an entry outside voice-splitter-models/"},
        {"a link",
         [&](Entries& e) {
             e.push_back({top + "speaker-diarization/link", TarEntry::Kind::symbolicLink, {}, "/etc/passwd"});
         },
         "the archive holds a link or a special file"},
        {"second top folder",
         [](Entries& e) {
             e.push_back({"other/", TarEntry::Kind::folder});
         },
         "the archive holds an entry outside voice-splitter-models/"},
        {"no PldaRho",
         [](Entries& e) {
             std::erase_if(e, [](const TarEntry& entry) { return entry.name.contains("PldaRho"); });
         },
         "the archive has no PldaRho.mlmodelc"},
        {"a changed model", [](Entries& e) { e.back().contents += "!"; },
         "the archive's models are not the pinned ones: plda-parameters.json is not the pinned file"},
    };
    for (const auto& c : cases) {
        fs::remove_all(support());
        // The older version is a witness: a refusal must leave it in place and add nothing beside
        // it.
        fs::create_directories(support() / "models-t0");
        auto entries = soundEntries();
        // The changed-model case alters the last entry, which is plda-parameters.json as long as
        // files iterates in byte order of the paths: lowercase p sorts after the capitals that
        // start the model folders.
        c.change(entries);
        auto artifact = pack(entries);
        c.pin(artifact);
        auto result = VoiceSplitter::installArchive(archive(), artifact, support(), files);
        EXPECT_EQ(result.kind, ArchiveKind::refused) << c.name;
        EXPECT_EQ(result.reason, c.reason) << c.name;
        EXPECT_THAT(*platform::Files::list(support()), ::testing::ElementsAre("models-t0")) << c.name;
    }
    EXPECT_EQ(VoiceSplitter::entryProblem("/voice-splitter-models/x"), "an absolute path");
    EXPECT_EQ(VoiceSplitter::entryProblem("voice-splitter-models//speaker-diarization/"), std::nullopt);
}

TEST_F(VoiceSplitterArchiveTest, LocalProblemsFailSoTheNextMeetingTriesAgain) {
    auto artifact = pack(soundEntries());
    auto unpinned = artifact;
    unpinned.sha256.clear();
    EXPECT_EQ(VoiceSplitter::installArchive(archive(), unpinned, support(), files),
              (VoiceSplitter::InstallResult{ArchiveKind::failed, "no archive is pinned in this build"}));
    EXPECT_FALSE(fs::exists(archive())) << "the archive never outlives the call";

    // The failed call above used up the archive. The system root then points to a folder this test
    // does not create, so no tar is found there and the answer is failed, not refused.
    artifact = pack(soundEntries());
    platform::Environment::current().set("MARLET_SYSTEM_ROOT", (home() / "empty-system").string());
    EXPECT_EQ(VoiceSplitter::installArchive(archive(), artifact, support(), files),
              (VoiceSplitter::InstallResult{ArchiveKind::failed, "tar did not start"}));
    EXPECT_FALSE(fs::exists(support() / ".unpack-t1"));
    EXPECT_FALSE(fs::exists(support() / "models-t1"));
}

TEST_F(VoiceSplitterArchiveTest, AListingTarCannotFinishOrThatIsCutShortIsARefusal) {
    auto artifact = pack(soundEntries());
    const auto tar = home() / "system/usr/bin/tar";
    fs::create_directories(tar.parent_path());
    platform::Environment::current().set("MARLET_SYSTEM_ROOT", (home() / "system").string());
    // The first listing prints 1,100,000 bytes and exits with 0, so a good exit status must not
    // hide that the output was cut. The second ends its own shell by a signal.
    const std::vector<std::pair<std::string, std::string>> listings{
        {"a listing past its limit that ends well", "head -c 1100000 /dev/zero | tr '\\0' 'a'; exit 0"},
        {"a tar killed while listing", "kill -9 $$"},
    };
    for (const auto& [name, listing] : listings) {
        SCOPED_TRACE(name);
        {
            // The inner block closes the stream, so the script is complete on disk before it is
            // run. Only a call whose first argument is -tzf gets the listing above; others go
            // straight to the real tar with their arguments unchanged.
            std::ofstream script(tar);
            script << "#!/bin/sh\nif [ \"$1\" = \"-tzf\" ]; then " << listing << "; fi\nexec /usr/bin/tar \"$@\"\n";
        }
        fs::permissions(tar, fs::perms::owner_all);
        artifact = pack(soundEntries());
        EXPECT_EQ(VoiceSplitter::installArchive(archive(), artifact, support(), files),
                  (VoiceSplitter::InstallResult{ArchiveKind::refused, "the archive cannot be listed"}));
        EXPECT_FALSE(fs::exists(support() / "models-t1"));
    }
}

} // namespace
} // namespace marlet
