#include "platform/ui/PictureFiles.hpp"

#include "platform/ui/Image.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/render/Canvas.hpp"
#include "platform/ui/render/DrawingRecord.hpp"
#include "platform/ui/tests/SamePixels.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/TempFolder.hpp"

#include <cairo.h>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace marlet::platform::ui {
namespace {

class PictureFilesTest : public testing::PlatformTest {
protected:
    testing::TempFolder folder{"ui-pictures"};

    std::string write(const std::string& name, Color color, int side = 4) {
        Bitmap pixels(side, side);
        cairo_t* cr = cairo_create(pixels.surface());
        const Rgba c = color.resolve(ColorScheme::light, {});
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
        cairo_paint(cr);
        cairo_destroy(cr);
        const std::string path = (folder.path() / name).string();
        EXPECT_TRUE(pixels.writePng(path));
        return path;
    }
};

// A file read again, by a view or any caller, is the picture read before, drawn alike; a file written
// anew since is read anew; one that is gone or holds no PNG is no picture.
TEST_F(PictureFilesTest, AFileIsReadOnceUntilItChanges) {
    const std::string path = write("red.png", Color::hex(0xFF0000));
    const std::shared_ptr<const Bitmap> first = PictureFiles::read(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(PictureFiles::read(path), first);
    ImageRenderer one(Image::file(path));
    ImageRenderer two(Image::file(path));
    EXPECT_TRUE(samePixels(one.render({4, 4}), two.render({4, 4})));

    // Written anew, larger, at the same time; then only touched.
    const auto time = std::filesystem::last_write_time(path);
    const auto size = std::filesystem::file_size(path);
    write("red.png", Color::hex(0x0000FF), 64);
    ASSERT_NE(std::filesystem::file_size(path), size);
    std::filesystem::last_write_time(path, time);
    const std::shared_ptr<const Bitmap> larger = PictureFiles::read(path);
    ASSERT_NE(larger, nullptr);
    EXPECT_EQ(larger->width(), 64);
    std::filesystem::last_write_time(path, time + std::chrono::seconds(1));
    EXPECT_NE(PictureFiles::read(path), larger);

    std::ofstream(folder.path() / "text.png") << "no picture";
    EXPECT_EQ(PictureFiles::read((folder.path() / "text.png").string()), nullptr);
    std::filesystem::remove(path);
    EXPECT_EQ(PictureFiles::read(path), nullptr);
}

// Let go, a picture nobody holds is read anew; one that a view or a drawing's record holds is kept.
TEST_F(PictureFilesTest, ThePicturesNobodyHoldsAreLetGo) {
    const std::string held = write("held.png", Color::hex(0x00FF00));
    const std::string recorded = write("recorded.png", Color::hex(0x00FFFF));
    const std::string loose = write("loose.png", Color::hex(0xFF00FF));
    const std::shared_ptr<const Bitmap> holding = PictureFiles::read(held);
    DrawingRecord record;
    record.addSurface(PictureFiles::read(recorded)->surface());
    const std::weak_ptr<const Bitmap> looseBefore = PictureFiles::read(loose);
    const std::weak_ptr<const Bitmap> recordedBefore = PictureFiles::read(recorded);

    PictureFiles::releaseUnheld();
    EXPECT_EQ(PictureFiles::read(held), holding);
    EXPECT_EQ(PictureFiles::read(recorded), recordedBefore.lock());
    EXPECT_TRUE(looseBefore.expired());
    EXPECT_NE(PictureFiles::read(loose), nullptr) << "read anew";
}

// A file read ahead is decoded off the main thread: its read then takes that picture, with the pixels
// the file holds, and decodes nothing itself, also when it comes before the decoding is done. A file
// that is read already, or changed since it was read ahead, or holds no PNG, is read as without it;
// one read ahead and let go before anyone read it is read anew.
TEST_F(PictureFilesTest, AFileReadAheadIsDecodedOffTheMainThreadAndTakenByItsRead) {
    const std::string red = write("red.png", Color::hex(0xFF0000), 32);
    const std::string green = write("green.png", Color::hex(0x00FF00), 32);
    const std::string blue = write("blue.png", Color::hex(0x0000FF), 32);
    std::ofstream(folder.path() / "text.png") << "no picture";
    const std::string text = (folder.path() / "text.png").string();
    for (const std::string& path : {red, green, text}) {
        PictureFiles::readAhead(path);
    }
    const std::uint64_t decoded = PictureFiles::decodedWhenRead();
    const std::shared_ptr<const Bitmap> early = PictureFiles::read(red); // perhaps before it is done
    clock.runUntilIdle();
    const std::shared_ptr<const Bitmap> later = PictureFiles::read(green);
    EXPECT_EQ(PictureFiles::read(text), nullptr);
    EXPECT_EQ(PictureFiles::decodedWhenRead(), decoded) << "each read took the picture decoded ahead";
    ASSERT_NE(early, nullptr);
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(samePixels(*early, *Bitmap::readPng(red)));
    EXPECT_TRUE(samePixels(*later, *Bitmap::readPng(green)));
    EXPECT_EQ(PictureFiles::read(red), early) << "kept as a picture read";
    PictureFiles::readAhead(red);
    EXPECT_EQ(PictureFiles::read(red), early) << "read already: nothing to read ahead";

    PictureFiles::readAhead(blue);
    clock.runUntilIdle();
    const auto time = std::filesystem::last_write_time(blue);
    write("blue.png", Color::hex(0x000080), 48);
    std::filesystem::last_write_time(blue, time + std::chrono::seconds(1));
    const std::shared_ptr<const Bitmap> changed = PictureFiles::read(blue);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->width(), 48) << "changed since it was read ahead: read anew";
    EXPECT_EQ(PictureFiles::decodedWhenRead(), decoded + 1);

    const std::string loose = write("loose.png", Color::hex(0xFF00FF), 32);
    PictureFiles::readAhead(loose);
    clock.runUntilIdle();
    PictureFiles::releaseUnheld();
    EXPECT_NE(PictureFiles::read(loose), nullptr);
    EXPECT_EQ(PictureFiles::decodedWhenRead(), decoded + 2) << "let go before it was read: read anew";
}

} // namespace
} // namespace marlet::platform::ui
