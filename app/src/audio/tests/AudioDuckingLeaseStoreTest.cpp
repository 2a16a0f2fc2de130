/*
 * Checks how the lease store keeps one JSON file: where it lies, its modes, what a read reports
 * and what a failed write leaves behind. The tests start from two valid leases, `prepared()` and
 * `applied()`, and either write them through the store or put raw bytes in its file to see how a
 * read classifies them. Replacing the store's loader or rename function produces file errors that
 * would be hard to cause on a real disk. Reads of bad content depend on the test clock, which a
 * test must advance before the verdict becomes final.
 */
#include "audio/AudioDuckingLeaseStore.hpp"

#include "audio/tests/CaptureTest.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/foundation/SettledRead.hpp"

#include <gtest/gtest.h>
#include <regex>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using ReadKind = AudioDuckingLeaseRead::Kind;
using Phase = AudioDuckingLease::Phase;
using platform::Json;

class AudioDuckingLeaseStoreTest : public testing::CaptureTest {
protected:
    // A valid lease before the volume was changed: `applied` is absent, which the prepared phase
    // requires.
    static AudioDuckingLease prepared() {
        return AudioDuckingLease{1,
                                 "BuiltInSpeakerDevice",
                                 0.62f,
                                 0.2f,
                                 std::nullopt,
                                 AudioDuckingMuteState::unmuted,
                                 4242,
                                 1.8e9,
                                 1.8e9,
                                 Phase::prepared};
    }
    // The same lease one step on. `updatedAt` moves forward by 30 and so stays at or after
    // `createdAt`, which a valid lease needs.
    static AudioDuckingLease applied() {
        auto lease = prepared();
        lease.applied = 0.2f;
        lease.updatedAt += 30;
        lease.phase = Phase::applied;
        return lease;
    }
    // Goes around `write()`, so that content the store would refuse can still be in the file.
    void put(std::string_view bytes) {
        fs::create_directories(store.fileURL.parent_path());
        // The stream is a temporary and closes at the end of the statement, so the bytes are in
        // the file before the next read.
        std::ofstream(store.fileURL, std::ios::binary) << bytes;
    }
    // Lists hidden names too, so a temporary file left behind would show. Sorted because a
    // directory is iterated in no particular order.
    std::vector<std::string> folderEntries() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(store.fileURL.parent_path())) {
            names.push_back(entry.path().filename().string());
        }
        std::ranges::sort(names);
        return names;
    }

    AudioDuckingLeaseStore store = AudioDuckingLeaseStore::standard();
};

TEST_F(AudioDuckingLeaseStoreTest, TheStandardLeaseIsOneFileUnderTheHomeForEveryBuild) {
    EXPECT_EQ(store.fileURL, home() / "Library/Application Support/Marlet/AudioDucking/lease.json");
    // Nothing has been written yet, and a missing file is a kind of its own, not an error.
    EXPECT_EQ(store.read(), (AudioDuckingLeaseRead{ReadKind::missing, std::nullopt}));

    ASSERT_TRUE(store.write(prepared()));
    EXPECT_EQ(modeOf(home() / "Library/Application Support/Marlet"), 0700u);
    EXPECT_EQ(modeOf(store.fileURL.parent_path()), 0700u);
    EXPECT_EQ(modeOf(store.fileURL), 0600u);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"lease.json"});
    EXPECT_EQ(store.read(), (AudioDuckingLeaseRead{ReadKind::value, prepared()}));
    // Compared as parsed values, so the order of the keys does not matter. The lease holds floats
    // while the numbers expected here are doubles: 0.62f merely widened would be about
    // 0.620000005, so the file has to say 0.62.
    const Json written = *platform::parseJson(bytesOf(store.fileURL));
    EXPECT_EQ(written, (Json{{"version", 1},
                             {"deviceUID", "BuiltInSpeakerDevice"},
                             {"before", 0.62},
                             {"requested", 0.2},
                             {"muteState", "unmuted"},
                             {"ownerPID", 4242},
                             {"createdAt", 1.8e9},
                             {"updatedAt", 1.8e9},
                             {"phase", "prepared"}}))
        << "compact, no applied key while absent: " << bytesOf(store.fileURL);

    // The second write replaces an existing file, where the first one created it.
    ASSERT_TRUE(store.write(applied()));
    EXPECT_EQ(store.read(), (AudioDuckingLeaseRead{ReadKind::value, applied()}));
    store.remove();
    EXPECT_EQ(store.read().kind, ReadKind::missing);
    store.remove(); // already gone: nothing happens
}

TEST_F(AudioDuckingLeaseStoreTest, AFolderOthersCouldReadIsTightened) {
    // The folder exists before the write here, so giving the right mode at creation is not enough:
    // the write has to change the mode of a folder it finds.
    fs::create_directories(store.fileURL.parent_path());
    fs::permissions(store.fileURL.parent_path(), fs::perms(0755));
    ASSERT_TRUE(store.write(prepared()));
    EXPECT_EQ(modeOf(store.fileURL.parent_path()), 0700u);
}

TEST_F(AudioDuckingLeaseStoreTest, WhatDoesNotDecodeOrIsNotValidIsInvalidAndNeverWritten) {
    // Starts from a valid applied lease and changes it, so that a case fails for its own change
    // and not for some other defect.
    auto with = [](std::function<void(Json&)> change) {
        Json object = *platform::parseJson(applied().encoded());
        change(object);
        return platform::dumpJson(object);
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Together the cases draw the limits of a lease: 0 <= requested < before <= 1, createdAt <=
    // updatedAt, a device that is named, an owner number within 32 bits, and an `applied` value
    // that fits the phase. The boundary counts as well: requested or applied equal to before,
    // 0.62, is already invalid.
    const Case cases[] = {
        {"empty", ""},
        {"garbage", "\x01 not json"},
        {"an array", "[1]"},
        {"unknown phase", with([](Json& o) { o["phase"] = "paused"; })},
        {"unknown mute state", with([](Json& o) { o["muteState"] = "silent"; })},
        {"version 2", with([](Json& o) { o["version"] = 2; })},
        {"version as text", with([](Json& o) { o["version"] = "1"; })},
        {"requested = before", with([](Json& o) { o["requested"] = 0.62; })},
        {"requested above before", with([](Json& o) { o["requested"] = 0.7; })},
        {"requested below 0", with([](Json& o) { o["requested"] = -0.1; })},
        {"before above 1", with([](Json& o) { o["before"] = 1.5; })},
        {"before beyond a float", with([](Json& o) { o["before"] = 1e300; })},
        {"restoring without applied", with([](Json& o) {
             // Both changes are needed: with `applied` still there the restoring phase would not
             // be the fault.
             o["phase"] = "restoring";
             o.erase("applied");
         })},
        {"prepared with applied", with([](Json& o) { o["phase"] = "prepared"; })},
        {"applied at before", with([](Json& o) { o["applied"] = 0.62; })},
        {"createdAt > updatedAt", with([](Json& o) { o["createdAt"] = 1.9e9; })},
        {"no deviceUID", with([](Json& o) { o.erase("deviceUID"); })},
        {"empty deviceUID", with([](Json& o) { o["deviceUID"] = ""; })},
        {"ownerPID beyond 32 bits", with([](Json& o) { o["ownerPID"] = 1LL << 40; })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put(c.bytes);
        // Another copy may still be writing it: unavailable until it stayed so for a quiet moment.
        EXPECT_EQ(store.read().kind, ReadKind::unavailable);
        // The file is not touched while the clock moves, so the same bytes now count as settled.
        clock.advance(platform::SettledRead::quiet);
        EXPECT_EQ(store.read(), (AudioDuckingLeaseRead{ReadKind::invalid, std::nullopt}));
        EXPECT_TRUE(fs::exists(store.fileURL)) << "left for the recovery to set aside";
        // Some cases decode and fail only the validity check. For those the write must refuse as
        // well; the file is removed first, so that its absence afterwards proves nothing was
        // written.
        if (auto lease = AudioDuckingLease::decode(c.bytes)) {
            store.remove();
            EXPECT_FALSE(store.write(*lease));
            EXPECT_FALSE(fs::exists(store.fileURL));
        }
    }
    // Unknown keys are ignored; an explicit null is an absent `applied`.
    put(with([](Json& o) {
        o["phase"] = "cancelling";
        o["applied"] = nullptr;
        o["note"] = "from a later build";
    }));
    // Cancelling is valid without `applied`, unlike restoring. The clock is not advanced after the
    // put: a file that holds a valid lease is answered at once.
    auto cancelling = applied();
    cancelling.phase = Phase::cancelling;
    cancelling.applied.reset();
    EXPECT_EQ(store.read(), (AudioDuckingLeaseRead{ReadKind::value, cancelling}));
}

TEST_F(AudioDuckingLeaseStoreTest, AFileThatCannotBeReadNowIsUnavailableNotMissing) {
    // The file really exists throughout, so the two answers below come from the loader's error
    // code alone: EACCES may pass and means unavailable, ENOENT means there is no lease.
    ASSERT_TRUE(store.write(prepared()));
    store.dataLoader = [](const fs::path& path) -> platform::FileResult<std::string> {
        return std::unexpected(platform::FileError{EACCES, path, "open"});
    };
    EXPECT_EQ(store.read().kind, ReadKind::unavailable);
    store.dataLoader = [](const fs::path& path) -> platform::FileResult<std::string> {
        return std::unexpected(platform::FileError{ENOENT, path, "open"});
    };
    EXPECT_EQ(store.read().kind, ReadKind::missing);
}

TEST_F(AudioDuckingLeaseStoreTest, AFailedRenameKeepsTheOldFileAndLeavesNoTemporaryFile) {
    ASSERT_TRUE(store.write(prepared()));
    const std::string before = bytesOf(store.fileURL);
    std::vector<std::string> renamed;
    // Stands in for the rename and reports EXDEV without moving anything. The mode is checked here
    // because the temporary file must be private before it takes the final name, not after.
    store.atomicRename = [&](const fs::path& source, const fs::path& destination) {
        EXPECT_EQ(destination, store.fileURL);
        EXPECT_EQ(modeOf(source), 0600u);
        renamed.push_back(source.filename().string());
        return EXDEV;
    };
    EXPECT_FALSE(store.write(applied()));
    // One attempt: a failed rename is not tried again.
    ASSERT_EQ(renamed.size(), 1u);
    // A leading dot and a UUID in upper case, so names from different writes do not collide.
    EXPECT_TRUE(
        std::regex_match(renamed[0], std::regex(R"(\.lease-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\.tmp)")))
        << renamed[0];
    // The old lease is intact byte for byte, and the temporary file has been removed although the
    // rename failed.
    EXPECT_EQ(bytesOf(store.fileURL), before);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"lease.json"});
}

} // namespace
} // namespace marlet
