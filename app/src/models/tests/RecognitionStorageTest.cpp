/*
 * Tests how the list of speech models on disk is built, measured and deleted from, and how much
 * space audio and history take. The fixture fills `sources` with a small catalogue and callbacks,
 * so a test sets its scene by changing `sources`, `onDisk`, `developerCopy` or real files under
 * the test home. Control then runs in a fixed order: `items` builds rows with zero sizes,
 * `withSizes` measures them, and `deleteItem` takes an id together with that list. A list is a
 * snapshot, so the tests build a new one after changing files or sources.
 */
#include "models/RecognitionStorage.hpp"

#include "common/AppLanguage.hpp"
#include "models/NativePilotAssets.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "tests/support/AppTest.hpp"

#include <filesystem>
#include <gmock/gmock.h>
#include <sys/stat.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using platform::Files;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Protection = RecognitionStorage::Protection;
using RecognitionStorage::CatalogueModel;
using RecognitionStorage::Item;

class RecognitionStorageTest : public testing::InstalledAppTest {
protected:
    // This initialiser runs after the base class is constructed, so home() can already be called
    // here.
    fs::path models = home() / "models";
    // The ids that isDownloaded answers true for. It is separate from the real files: writing a
    // model's file into `models` does not add its id here.
    std::set<std::string> onDisk;
    // A copy of the sherpa model outside `models`. While it is empty the model has one row; once
    // set, a copy in `models` as well gives a second row.
    std::optional<fs::path> developerCopy;
    RecognitionStorage::Sources sources;

    void SetUp() override {
        fs::create_directories(models);
        // The third entry differs from the others: it names a folder, not a .bin file, and sets
        // the last flag.
        sources.catalogue = {{"turbo", "ggml-turbo.bin", "Turbo", false},
                             {"q5", "ggml-large-v3-turbo-q5_0.bin", "Large", false},
                             {"parakeet-tdt-v3", "parakeet-tdt-v3", "Parakeet", true}};
        sources.modelsDir = models;
        sources.selectedID = "turbo";
        // The callbacks capture `this` and read the members when called, so a test can change
        // `onDisk` or `developerCopy` after SetUp without filling `sources` again.
        sources.isDownloaded = [this](const CatalogueModel& m) { return onDisk.contains(m.id); };
        sources.sherpaModelFolder = [this](const CatalogueModel&) { return developerCopy; };
        sources.sherpaFilesPresent = [](const fs::path& folder) {
            // A model folder counts as complete once it holds model.onnx; an empty folder does
            // not.
            return Files::exists(folder / "model.onnx");
        };
    }

    std::vector<std::string> ids(const std::vector<Item>& items) const {
        std::vector<std::string> found;
        for (const auto& item : items) {
            found.push_back(item.id);
        }
        return found;
    }
    // Returns a reference into `items`, so it is valid only until that vector changes or goes
    // away. The id must be one the list holds.
    const Item& row(const std::vector<Item>& items, std::string_view id) const {
        return *std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.id == id; });
    }
};

TEST_F(RecognitionStorageTest, TheListHoldsTheCatalogueTheStreamingModelAndLeftovers) {
    auto empty = RecognitionStorage::withSizes(RecognitionStorage::items(false, sources));
    EXPECT_THAT(ids(empty), ElementsAre("turbo", "q5", "parakeet-tdt-v3", "parakeet-bridge-q8"));
    EXPECT_TRUE(std::none_of(empty.begin(), empty.end(),
                             [](const Item& i) { return i.downloaded || i.isDeletable(); }));
    EXPECT_EQ(row(empty, "parakeet-bridge-q8").downloadSize, "680.9 MB");
    // Each catalogue row carries its model's own download size.
    EXPECT_THAT(row(empty, "turbo").downloadSize, HasSubstr("1,5"));
    EXPECT_THAT(row(empty, "q5").downloadSize, HasSubstr("547"));
    EXPECT_THAT(row(empty, "parakeet-tdt-v3").downloadSize, HasSubstr("642"));
    EXPECT_FALSE(row(empty, "parakeet-bridge-q8").downloadAvailable); // no runtime in this bundle

    // Of these entries only ggml-old.bin and the folder foo become leftover rows, with "legacy-"
    // put before the name. The text file, the hidden file and the top-level link are passed over,
    // and ggml-turbo.bin belongs to a catalogue row.
    ASSERT_TRUE(Files::writeAtomically(models / "ggml-old.bin", "old weights"));
    fs::create_directories(models / "foo");
    ASSERT_TRUE(Files::writeAtomically(models / "foo/w", "1234"));
    ASSERT_TRUE(Files::writeAtomically(models / "notes.txt", "x"));
    ASSERT_TRUE(Files::writeAtomically(models / ".hidden.bin", "x"));
    fs::create_symlink(models / "ggml-old.bin", models / "link.bin");
    fs::create_symlink(models / "ggml-old.bin", models / "foo/link"); // not followed
    ASSERT_TRUE(Files::writeAtomically(models / "ggml-turbo.bin", "turbo weights"));
    const auto unmeasured = RecognitionStorage::items(false, sources);
    EXPECT_TRUE(std::ranges::all_of(unmeasured, [](const Item& i) { return i.bytes == 0; }));
    auto listed = RecognitionStorage::withSizes(unmeasured);
    EXPECT_THAT(ids(listed), ElementsAre("turbo", "q5", "parakeet-tdt-v3", "parakeet-bridge-q8", "legacy-foo",
                                         "legacy-ggml-old.bin"));
    // Just the 4 bytes of foo/w. Following foo/link would add the 11 bytes of "old weights" and
    // give 15.
    EXPECT_EQ(row(listed, "legacy-foo").bytes, 4);
    EXPECT_TRUE(row(listed, "legacy-ggml-old.bin").isDeletable());
    EXPECT_TRUE(row(listed, "legacy-ggml-old.bin").downloaded);
    EXPECT_TRUE(row(listed, "legacy-ggml-old.bin").downloadAvailable) << "not shown as unsupported";
    // The catalogue no longer offers a left-over file.
    EXPECT_FALSE(row(listed, "legacy-ggml-old.bin").canRedownload);
    EXPECT_TRUE(row(listed, "turbo").canRedownload);
    // turbo is the selected id from SetUp, which is enough to protect its row from deletion.
    EXPECT_EQ(row(listed, "turbo").protection, Protection::dictation);
    EXPECT_FALSE(row(listed, "turbo").isDeletable());

    // Passing true marks each row busy, and this takes the place of narrower reasons such as
    // turbo's dictation protection.
    auto busy = RecognitionStorage::withSizes(RecognitionStorage::items(true, sources));
    EXPECT_TRUE(std::all_of(busy.begin(), busy.end(),
                            [](const Item& i) { return i.protection == Protection::busy; }));
}

// Each protection names a different reason for keeping a model. The rows here are set up so that
// several reasons hold at once in one list.
TEST_F(RecognitionStorageTest, ProtectionsFollowWhatRecognitionUses) {
    sources.selectedID = "parakeet-tdt-v3";
    sources.workerFinal = true;
    onDisk = {"q5"};
    fs::create_directories(models / "parakeet-tdt-v3");
    ASSERT_TRUE(Files::writeAtomically(models / "parakeet-tdt-v3/model.onnx", "m"));
    fs::create_directories(home() / "checkout/release/sherpa/parakeet-tdt-v3");
    // The model now exists twice. The plain id stands for this outside copy and has no managed
    // root, while the copy in `models` moves to a row of its own with "-download" added to the id.
    developerCopy = home() / "checkout/release/sherpa/parakeet-tdt-v3";
    auto items = RecognitionStorage::items(false, sources);
    EXPECT_THAT(ids(items), ElementsAre("turbo", "q5", "parakeet-tdt-v3", "parakeet-tdt-v3-download",
                                        "parakeet-bridge-q8"));
    EXPECT_TRUE(std::ranges::all_of(items, [](const Item& i) { return i.bytes == 0; })) << "not yet measured";
    // q5 is not selected, but it is the one id in `onDisk`, so meetings depend on it.
    EXPECT_EQ(row(items, "q5").protection, Protection::meeting);
    EXPECT_EQ(row(items, "parakeet-tdt-v3").protection, Protection::shared);
    EXPECT_FALSE(row(items, "parakeet-tdt-v3").managedRoot);
    EXPECT_EQ(row(items, "parakeet-tdt-v3-download").protection, Protection::fallback);
    EXPECT_TRUE(row(items, "parakeet-tdt-v3-download").downloaded);
    EXPECT_TRUE(row(items, "parakeet-tdt-v3-download").canRedownload);
    // With workerFinal set, the streaming model serves dictation. Below, with that flag off and
    // nativePilotCanRun on, the same row is kept for live text instead.
    EXPECT_EQ(row(items, "parakeet-bridge-q8").protection, Protection::dictation);
    sources.workerFinal = false;
    sources.nativePilotCanRun = true;
    EXPECT_EQ(row(RecognitionStorage::items(false, sources), "parakeet-bridge-q8").protection,
              Protection::liveText);
    // Naming a model as active gives it the meeting protection even though its id is not in
    // `onDisk`.
    sources.whisperActiveModelID = "turbo";
    EXPECT_EQ(row(RecognitionStorage::items(false, sources), "turbo").protection, Protection::meeting);
}

TEST_F(RecognitionStorageTest, DeletionStaysInsideTheManagedFolder) {
    ASSERT_TRUE(Files::writeAtomically(models / "ggml-old.bin", "old weights"));
    fs::create_directories(home() / "elsewhere");
    ASSERT_TRUE(Files::writeAtomically(home() / "elsewhere/ggml-x.bin", "x"));
    auto items = RecognitionStorage::withSizes(RecognitionStorage::items(false, sources));
    // A copy, not a reference: push_back below may move the vector's elements. Only the id and
    // path change, so the row still looks deletable and the refusal has to come from where its
    // path leads.
    Item outside = row(items, "legacy-ggml-old.bin");
    outside.id = "outside";
    outside.url = home() / "elsewhere/ggml-x.bin";
    items.push_back(outside);
    EXPECT_EQ(RecognitionStorage::deleteItem("outside", items).error(), std::errc::permission_denied);
    // The three refusals share one error for different reasons: a path outside the managed folder,
    // a protected model, and an id with no row.
    EXPECT_EQ(RecognitionStorage::deleteItem("turbo", items).error(), std::errc::permission_denied);
    EXPECT_EQ(RecognitionStorage::deleteItem("unknown", items).error(), std::errc::permission_denied);
    ASSERT_TRUE(RecognitionStorage::deleteItem("legacy-ggml-old.bin", items));
    EXPECT_FALSE(fs::exists(models / "ggml-old.bin"));
    EXPECT_TRUE(fs::exists(home() / "elsewhere/ggml-x.bin"));

    fs::create_directories(NativePilotAssets::folderURL());
    ASSERT_TRUE(Files::writeAtomically(NativePilotAssets::modelURL(), "weights"));
    ASSERT_TRUE(Files::writeAtomically(NativePilotAssets::manifestURL(), "{}"));
    items = RecognitionStorage::withSizes(RecognitionStorage::items(false, sources));
    // One row stands for two files, and deleting it must remove both the weights and the manifest.
    ASSERT_TRUE(RecognitionStorage::deleteItem("parakeet-bridge-q8", items));
    EXPECT_FALSE(fs::exists(NativePilotAssets::modelURL()));
    EXPECT_FALSE(fs::exists(NativePilotAssets::manifestURL()));

    // Through the person's own link to the models folder a model is deleted; through a link to a
    // folder others can write in, nothing is.
    fs::create_directory_symlink(models, home() / "linked");
    sources.modelsDir = home() / "linked";
    // The refused mode comes first and leaves ggml-linked.bin in place; the second pass writes the
    // file again and deletes it.
    for (const auto& [mode, deleted] :
         {std::pair{fs::perms::all, false}, std::pair{fs::perms::owner_all, true}}) {
        // Puts the folder back to owner-only before writing, so the mode under test is in force
        // just for listing and deleting.
        fs::permissions(models, fs::perms::owner_all);
        ASSERT_TRUE(Files::writeAtomically(models / "ggml-linked.bin", "linked weights"));
        fs::permissions(models, mode);
        items = RecognitionStorage::withSizes(RecognitionStorage::items(false, sources));
        const auto done = RecognitionStorage::deleteItem("legacy-ggml-linked.bin", items);
        EXPECT_EQ(done.has_value(), deleted);
        if (!deleted) {
            EXPECT_EQ(done.error(), std::errc::permission_denied);
        }
        EXPECT_EQ(fs::exists(models / "ggml-linked.bin"), !deleted);
    }
}

TEST_F(RecognitionStorageTest, AudioAndHistoryAreMeasured) {
    fs::path saved = home() / "recordings";
    fs::path temporary = home() / "tmp";
    fs::create_directories(saved);
    fs::create_directories(temporary);
    ASSERT_TRUE(Files::writeAtomically(saved / "a.wav", "1234"));
    ASSERT_TRUE(Files::writeAtomically(saved / "a.txt", "1234"));
    ASSERT_TRUE(Files::writeAtomically(temporary / "marlet_rec_1.wav", "12"));
    ASSERT_TRUE(Files::writeAtomically(temporary / "marlet_hold_2.wav", "123"));
    // other.wav lacks the marlet_ prefix and the .raw file has the wrong extension, so neither
    // counts as temporary audio.
    ASSERT_TRUE(Files::writeAtomically(temporary / "other.wav", "12345"));
    ASSERT_TRUE(Files::writeAtomically(temporary / "marlet_rec_3.raw", "12345"));
    ASSERT_EQ(::mkfifo((saved / "b.wav").c_str(), 0600), 0); // neither file nor folder: nothing on disk
    auto usage = RecognitionStorage::audioUsage(saved, temporary, {"hello", "hello", "мир"});
    // Saved audio is a.wav alone, 4 bytes; temporary audio is 2 + 3 = 5. History has the size of a
    // binary property list: 8 header, 4 array (marker and three references), 6 for "hello" stored
    // once, 7 for "мир" as UTF-16, 3 offsets and 32 trailer, 60 in all.
    EXPECT_EQ(usage, (RecognitionStorage::AudioUsage{4, 5, 60}));
    // The fixed cost of an empty history: 8 header, 1 array marker, 1 offset and 32 trailer.
    EXPECT_EQ(RecognitionStorage::audioUsage(saved, temporary, {}).history, 42);
    std::vector<std::string> many;
    for (int i = 0; i < 300; ++i) {
        many.push_back(std::to_string(i));
    }
    // With 301 objects, references and offsets take two bytes each: 40 for header and trailer, 4
    // for the array's marker and length, 600 for references, 1090 for strings and 602 for offsets.
    EXPECT_EQ(RecognitionStorage::audioUsage(saved, temporary, many).history, 2336);
    // Lengths from 15 units on are written after the marker, from 256 on in two bytes and from 65536
    // on in four; offsets past 65535 take four bytes each.
    struct Case {
        std::size_t units;
        std::int64_t bytes;
    };
    // Offset width follows where the offset table starts, not where the last object starts. At 255
    // units the string begins at 10 but the table at 268, so both offsets take two bytes: 40 + 2 +
    // 258 + 4 = 304.
    for (const auto& c : {Case{14, 59}, Case{15, 62}, Case{255, 304}, Case{256, 306}, Case{65535, 65589},
                          Case{65536, 65592}, Case{70000, 70056}}) {
        EXPECT_EQ(RecognitionStorage::audioUsage(saved, temporary, {std::string(c.units, 'a')}).history,
                  c.bytes)
            << c.units;
    }
}

TEST_F(RecognitionStorageTest, SizesInTheInterfaceLanguage) {
    // Units step by 1024, a zero decimal is dropped (1024 gives "1 KB") and a negative count shows
    // as zero.
    for (auto [bytes, text] : std::vector<std::pair<std::int64_t, std::string>>{{0, "0 B"},
                                                                                {1023, "1023 B"},
                                                                                {1024, "1 KB"},
                                                                                {1536, "1.5 KB"},
                                                                                {-5, "0 B"},
                                                                                {713975456, "680.9 MB"}}) {
        EXPECT_EQ(RecognitionStorage::formatBytes(bytes), text);
    }
    ASSERT_TRUE(AppLanguage::store("ru", platform::Defaults::standard()));
    // The stored language applies from the next call, changing both the decimal mark and the unit.
    EXPECT_EQ(RecognitionStorage::formatBytes(1536), "1,5 КБ");
}

} // namespace
} // namespace marlet
