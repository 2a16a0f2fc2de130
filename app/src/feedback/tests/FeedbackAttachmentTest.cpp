/*
 * Checks which files may be attached to feedback, and that an attached file is still the same one
 * when it is used later. The policy test passes only extensions and sizes, without touching the
 * disk. The other tests write files in the test's home folder, call make, and compare either what
 * it recorded or the reason it refused. The last one attaches a file once and then alters it at
 * the same path, so both later checks must notice.
 */
#include "feedback/FeedbackAttachment.hpp"

#include "feedback/FeedbackAttachmentPolicy.hpp"
#include "platform/foundation/Crypto.hpp"
#include "tests/support/AppTest.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using Kind = FeedbackValidationError::Kind;
using Verdict = FeedbackAttachmentPolicy::Verdict;

// The largest sizes still accepted, 10 * 1024 * 1024 and 25 * 1024 * 1024 bytes. They are written
// out here, so a changed limit in the policy makes the tests fail.
constexpr std::int64_t imageLimit = 10485760;
constexpr std::int64_t videoLimit = 26214400;

class FeedbackAttachmentTest : public testing::AppTest {
protected:
    fs::path write(const std::string& name, std::string_view bytes) const {
        const fs::path path = home() / name;
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the path is returned. Truncating lets a second call with the same name replace
        // the content.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }
    // A file of `size` bytes that takes no room on the disk.
    fs::path sparse(const std::string& name, std::uintmax_t size) const {
        // The file must exist before resize_file can grow it.
        const fs::path path = write(name, "");
        fs::resize_file(path, size);
        return path;
    }
};

TEST(FeedbackAttachmentPolicyTest, ExtensionsAndSizesDecideTheVerdict) {
    struct Case {
        const char* extension;
        std::int64_t size;
        Verdict verdict;
    };
    // A verdict carries a content type only when accepted and a limit only when too large. The
    // extension is judged before the size: an empty extension with size 0 is unsupported, not
    // empty. The mov row of imageLimit + 1 bytes passes because videos have their own limit.
    const Case cases[] = {
        {"png", 1, {Verdict::Kind::accepted, "image/png", 0}},
        {"JPEG", 1, {Verdict::Kind::accepted, "image/jpeg", 0}},
        {"jpg", 1, {Verdict::Kind::accepted, "image/jpeg", 0}},
        {"Mp4", 20 * 1024 * 1024, {Verdict::Kind::accepted, "video/mp4", 0}},
        {"MOV", 1, {Verdict::Kind::accepted, "video/quicktime", 0}},
        {"png", imageLimit, {Verdict::Kind::accepted, "image/png", 0}},
        {"png", imageLimit + 1, {Verdict::Kind::tooLarge, "", imageLimit}},
        {"jpeg", imageLimit + 1, {Verdict::Kind::tooLarge, "", imageLimit}},
        {"mov", imageLimit + 1, {Verdict::Kind::accepted, "video/quicktime", 0}},
        {"mp4", videoLimit, {Verdict::Kind::accepted, "video/mp4", 0}},
        {"mp4", videoLimit + 1, {Verdict::Kind::tooLarge, "", videoLimit}},
        {"png", 0, {Verdict::Kind::empty, "", 0}},
        {"png", -1, {Verdict::Kind::empty, "", 0}},
        {"txt", 5, {Verdict::Kind::unsupported, "", 0}},
        {"", 0, {Verdict::Kind::unsupported, "", 0}},
        {"gif", 5, {Verdict::Kind::unsupported, "", 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FeedbackAttachmentPolicy::verdict(c.extension, c.size), c.verdict)
            << c.extension << " " << c.size;
    }
}

TEST_F(FeedbackAttachmentTest, MakingOneRecordsTheFileAsItIs) {
    // Several reading pieces, so every piece must reach the digest.
    std::string bytes(200 * 1024 + 7, '\0');
    // The pattern repeats every 251 bytes, out of step with pieces sized in powers of two, so a
    // piece lost or read twice changes the digest. The odd total, 204807 bytes, leaves a short
    // last piece for any even piece size.
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        bytes[at] = static_cast<char>(at * 31 % 251);
    }
    // The bytes are no real PNG, so the type comes from the extension, whatever its case.
    const auto made = FeedbackAttachment::make(write("Screen Shot.PNG", bytes));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->contentType, "image/png");
    EXPECT_EQ(made->sizeBytes, static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(made->localSHA256, platform::Crypto::sha256(bytes));
    EXPECT_EQ(made->fileName(), "Screen Shot.PNG");
    EXPECT_TRUE(made->isImage());
    EXPECT_EQ(made->verifiedData(), bytes);

    const auto video = FeedbackAttachment::make(write("clip.mov", "moov"));
    ASSERT_TRUE(video);
    EXPECT_EQ(video->contentType, "video/quicktime");
    EXPECT_FALSE(video->isImage());
}

TEST_F(FeedbackAttachmentTest, WhatCannotGoIsRefusedWithItsReason) {
    fs::create_directory(home() / "folder.png");
    // The link's target exists and has an accepted extension, so it is the link itself that is
    // refused.
    fs::create_symlink(write("real.png", "png"), home() / "link.png");
    struct Case {
        fs::path path;
        // Empty when make must succeed.
        std::optional<FeedbackValidationError> error;
    };
    const Case cases[] = {
        {write("notes.txt", "text"), FeedbackValidationError::of(Kind::attachmentUnsupported)},
        {write("README", ""), FeedbackValidationError::of(Kind::attachmentUnsupported)},
        {write("empty.png", ""), FeedbackValidationError::of(Kind::attachmentEmpty)},
        {sparse("limit.png", imageLimit), std::nullopt},
        {sparse("large.png", imageLimit + 1), FeedbackValidationError::attachmentTooLarge(imageLimit)},
        {sparse("large.mp4", videoLimit + 1), FeedbackValidationError::attachmentTooLarge(videoLimit)},
        {home() / "folder.png", FeedbackValidationError::of(Kind::attachmentUnavailable)},
        {home() / "link.png", FeedbackValidationError::of(Kind::attachmentUnavailable)},
        {home() / "missing.png", FeedbackValidationError::of(Kind::attachmentUnavailable)},
    };
    for (const auto& c : cases) {
        const auto made = FeedbackAttachment::make(c.path);
        // Turns success into nullopt, so error() is read only after a failure and one comparison
        // serves both outcomes.
        EXPECT_EQ(made ? std::nullopt : std::optional(made.error()), c.error) << c.path;
    }
}

TEST_F(FeedbackAttachmentTest, AFileEditedMovedOrGrownIsNoLongerTheAttachedOne) {
    const fs::path path = write("shot.png", "0123456789");
    // Made once and never renewed, so every check below compares the file with these first ten
    // bytes.
    const auto attached = FeedbackAttachment::make(path).value();
    EXPECT_TRUE(attached.checkUnchanged());

    // Only the last digit differs, so comparing sizes would miss it; the content has to be
    // compared.
    write("shot.png", "0123456780");
    EXPECT_EQ(attached.checkUnchanged().error(), FeedbackValidationError::of(Kind::attachmentChanged))
        << "the same size with other bytes";
    EXPECT_EQ(attached.verifiedData().error(), FeedbackValidationError::of(Kind::attachmentChanged));
    write("shot.png", "012345678");
    EXPECT_EQ(attached.verifiedData().error(), FeedbackValidationError::of(Kind::attachmentChanged))
        << "shorter";

    // A file that is gone is reported as unavailable, not as changed.
    fs::remove(path);
    EXPECT_EQ(attached.checkUnchanged().error(), FeedbackValidationError::of(Kind::attachmentUnavailable));
    EXPECT_EQ(attached.verifiedData().error(), FeedbackValidationError::of(Kind::attachmentUnavailable));

    // A recording still being written: read whole, it would not fit in memory.
    write("shot.png", "0123456789");
    std::error_code unsupported;
    // Grows the ten bytes to 2^40 bytes, 1 TiB, so the change has to be found without loading the
    // whole file. The error code overload reports failure without throwing, which lets the test
    // skip; being the last step, the skip leaves out nothing else.
    fs::resize_file(path, std::uintmax_t{1} << 40, unsupported);
    if (unsupported) {
        GTEST_SKIP() << "the test's file system keeps no sparse files";
    }
    EXPECT_EQ(attached.verifiedData().error(), FeedbackValidationError::of(Kind::attachmentChanged));
}

} // namespace
} // namespace marlet
