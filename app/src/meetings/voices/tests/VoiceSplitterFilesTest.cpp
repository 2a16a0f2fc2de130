/*
 * Checks how VoiceSplitter judges folders and model files on disk: which directories it will use,
 * when models count as installed, what verification reports, how free space is found and when
 * removal acts. The tests build real files, links and permissions under the test's home, damage
 * something and ask again. A support folder that others can write in makes lookups answer nothing
 * and removals do nothing, so its permissions are narrowed again before the checks that need it
 * usable.
 */
#include "meetings/voices/VoiceSplitterFiles.hpp"

#include "meetings/voices/tests/VoiceSplitterModels.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using testing::testVoiceSplitterArtifact;
using testing::writeVoiceSplitterModels;

class VoiceSplitterFilesTest : public testing::AppTest {
public:
    // These are public because the damage functions below take a reference to this class. Code in
    // a test's derived class could not reach protected members through a reference to the base.
    fs::path support() const { return home() / "support"; }
    fs::path models() const { return VoiceSplitter::modelsDirectory("t1", support()); }
    fs::path below(std::string_view subPath) const {
        return models() / VoiceSplitter::modelsFolderName / subPath;
    }
};

// Below the home a folder is usable as every folder of the person's is reached: their own link to
// their folder serves, a link to a folder others can write in does not.
TEST_F(VoiceSplitterFilesTest, AMissingPathOrAFolderOfThePersonsOwnIsUsable) {
    fs::create_directories(home() / "folder");
    fs::create_directories(home() / "open");
    fs::permissions(home() / "open", fs::perms::all);
    std::ofstream(home() / "file") << "x";
    fs::create_directory_symlink(home() / "folder", home() / "link");
    fs::create_directory_symlink(home() / "open", home() / "open-link");
    EXPECT_TRUE(VoiceSplitter::isUsableDirectory(home() / "nothing"));
    EXPECT_TRUE(VoiceSplitter::isUsableDirectory(home() / "folder"));
    EXPECT_TRUE(VoiceSplitter::isUsableDirectory(home() / "link"));
    EXPECT_FALSE(VoiceSplitter::isUsableDirectory(home() / "file"));
    EXPECT_FALSE(VoiceSplitter::isUsableDirectory(home() / "open-link"));
}

TEST_F(VoiceSplitterFilesTest, InstalledModelsNeedAPinnedArtifactAUsableFolderAndEveryEntry) {
    writeVoiceSplitterModels(models());
    EXPECT_EQ(VoiceSplitter::installedModels(testVoiceSplitterArtifact(), support()), models());
    // The models are in place for both calls, so the artifact alone decides: a digest of 63
    // characters or a size of 0 is not a pin. The lookup above succeeds although the models did
    // not come from an archive with its digest, so it does not compare that digest with them.
    EXPECT_EQ(VoiceSplitter::installedModels({"t1", std::string(63, 'a'), 1000}, support()), std::nullopt);
    EXPECT_EQ(VoiceSplitter::installedModels({"t1", std::string(64, 'a'), 0}, support()), std::nullopt);
    EXPECT_FALSE(VoiceSplitterArtifact::pinned().isPinned()) << "this build ships no archive";

    fs::create_directory_symlink(support(), home() / "linked");
    EXPECT_EQ(VoiceSplitter::installedModels(testVoiceSplitterArtifact(), home() / "linked"),
              VoiceSplitter::modelsDirectory("t1", home() / "linked"));
    // The permissions of the folder behind the link count, so the lookup fails both through the
    // link and directly.
    fs::permissions(support(), fs::perms::all);
    EXPECT_EQ(VoiceSplitter::installedModels(testVoiceSplitterArtifact(), home() / "linked"), std::nullopt);
    EXPECT_EQ(VoiceSplitter::installedModels(testVoiceSplitterArtifact(), support()), std::nullopt);
    fs::permissions(support(), fs::perms::owner_all);

    // Two entries are gone and one is named: PldaRho.mlmodelc comes before plda-parameters.json.
    fs::remove_all(below("PldaRho.mlmodelc"));
    fs::remove_all(below("plda-parameters.json"));
    EXPECT_EQ(VoiceSplitter::missingEntry(models()), "PldaRho.mlmodelc");
    EXPECT_EQ(VoiceSplitter::installedModels(testVoiceSplitterArtifact(), support()), std::nullopt);
}

TEST_F(VoiceSplitterFilesTest, VerifyingReportsTheFirstProblem) {
    struct Case {
        std::string name;
        std::function<void(const VoiceSplitterFilesTest&)> damage;
        std::optional<std::string> problem;
    };
    const std::vector<Case> cases = {
        {"intact", [](auto&) {}, std::nullopt},
        {"finder files",
         [](auto& t) {
             // A .DS_Store and a file with a ._ prefix are passed over, at the top and inside a
             // model, while extra.bin further down is reported.
             std::ofstream(t.below(".DS_Store")) << "x";
             std::ofstream(t.below("FBank.mlmodelc/._model.mil")) << "x";
         },
         std::nullopt},
        {"truncated", [](auto& t) { fs::resize_file(t.below("FBank.mlmodelc/weights/weight.bin"), 3); },
         "FBank.mlmodelc/weights/weight.bin is not the pinned file"},
        {"extra", [](auto& t) { std::ofstream(t.below("Embedding.mlmodelc/extra.bin")) << "x"; },
         "Embedding.mlmodelc/extra.bin is not a file of the models"},
        {"link",
         [](auto& t) {
             fs::remove(t.below("plda-parameters.json"));
             // The link's target is a regular file of the models, so the link itself is what gets
             // reported.
             fs::create_symlink(t.below("FBank.mlmodelc/model.mil"), t.below("plda-parameters.json"));
         },
         "plda-parameters.json is not a regular file"},
        {"two missing",
         [](auto& t) {
             // Segmentation is damaged first but FBank is reported: the order of the paths
             // decides, not that of the damage.
             fs::remove(t.below("Segmentation.mlmodelc/model.mil"));
             fs::remove(t.below("FBank.mlmodelc/metadata.json"));
         },
         "FBank.mlmodelc/metadata.json is missing"},
        {"no folder", [](auto& t) { fs::remove_all(t.models()); }, "the models directory cannot be read"},
    };
    for (const auto& c : cases) {
        fs::remove_all(support());
        auto files = writeVoiceSplitterModels(models());
        c.damage(*this);
        EXPECT_EQ(VoiceSplitter::verifyModels(models(), files), c.problem) << c.name;
    }
}

TEST_F(VoiceSplitterFilesTest, FreeSpaceOfAFolderNotYetMadeIsItsNearestAncestors) {
    // Three levels are missing here, so the value comes from home().
    auto free = VoiceSplitter::freeBytes(home() / "not/made/yet");
    ASSERT_TRUE(free);
    EXPECT_GT(*free, 0);
}

TEST_F(VoiceSplitterFilesTest, RemovalsKeepToAUsableSupportFolder) {
    writeVoiceSplitterModels(models());
    fs::create_directories(VoiceSplitter::temporaryDirectory(support()) / "run");
    fs::create_directory_symlink(support(), home() / "linked");
    // With the folder open to others both removals leave everything as it was. The same calls
    // after the permissions are narrowed show that nothing else held them back.
    fs::permissions(support(), fs::perms::all);
    VoiceSplitter::removeModels("t1", home() / "linked");
    VoiceSplitter::removeTemporary(home() / "linked");
    EXPECT_TRUE(fs::exists(models()));
    EXPECT_TRUE(fs::exists(support() / "tmp"));
    fs::permissions(support(), fs::perms::owner_all);
    VoiceSplitter::removeModels("t1", home() / "linked");
    VoiceSplitter::removeTemporary(home() / "linked");
    EXPECT_FALSE(fs::exists(models()));
    EXPECT_FALSE(fs::exists(support() / "tmp"));
    EXPECT_EQ(VoiceSplitter::supportDirectory(), temporary() / "marlet-voice-splitter");
}

} // namespace
} // namespace marlet
