#include "tools/compare-pictures/PictureComparison.hpp"

#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/render/Canvas.hpp"
#include "tests/support/TempFolder.hpp"

#include <array>
#include <cairo.h>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace marlet::tools {
namespace {

namespace ui = platform::ui;

// A grey picture of `width` by `height` pixels, with the given pixels (x, y, grey 0 to 255) set.
ui::Bitmap picture(int width, int height, const std::vector<std::array<int, 3>>& marks = {}) {
    ui::Bitmap bitmap = ui::drawToBitmap({static_cast<double>(width), static_cast<double>(height)}, 1,
                                         [](ui::Canvas& canvas) {
                                             canvas.paint({0.5, 0.5, 0.5, 1});
                                         });
    cairo_surface_flush(bitmap.surface());
    for (const auto& [x, y, grey] : marks) {
        auto* row = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(bitmap.surface()) +
                                                     y * cairo_image_surface_get_stride(bitmap.surface()));
        const auto g = static_cast<std::uint32_t>(grey);
        row[x] = 0xFF000000 | g << 16 | g << 8 | g;
    }
    cairo_surface_mark_dirty(bitmap.surface());
    return bitmap;
}

// The largest channel difference, the pixels that differ and the box around them.
TEST(PictureComparisonTest, ADifferenceIsTheLargestChannelStepAndTheBoxOfThePixelsThatDiffer) {
    const ui::Bitmap grey = picture(20, 10);
    const PictureDifference none = differenceOf(grey, picture(20, 10));
    EXPECT_EQ(none.pixels, 0);
    EXPECT_EQ(none.largest, 0);

    // The grey is 128 after rounding: 125 is three steps from it, 138 ten.
    const PictureDifference two = differenceOf(grey, picture(20, 10, {{3, 7, 125}, {15, 2, 138}}));
    EXPECT_EQ(two.pixels, 2);
    EXPECT_EQ(two.largest, 10);
    EXPECT_EQ((std::array{two.x0, two.y0, two.x1, two.y1}), (std::array{3, 2, 16, 8}));
}

// Each picture of the first folder is compared with its namesake: equal ones are counted, one that
// differs within the tolerance is named without failing, and one beyond it, a missing one and one of
// another size fail; a skipped one is not compared, and the differing ones are marked when asked.
TEST(PictureComparisonTest, FoldersFailForAPictureBeyondTheToleranceMissingOrOfAnotherSize) {
    testing::TempFolder folder("compare-pictures");
    const auto before = folder.path() / "before";
    const auto after = folder.path() / "after";
    const auto marked = folder.path() / "marked";
    std::filesystem::create_directories(before);
    std::filesystem::create_directories(after);
    auto write = [](const std::filesystem::path& at, const ui::Bitmap& bitmap) {
        ASSERT_TRUE(bitmap.writePng(at.string()));
    };
    for (const char* name : {"equal.png", "near.png", "far.png", "gone.png", "wide.png", "skipped.png"}) {
        write(before / name, picture(8, 8));
    }
    write(after / "equal.png", picture(8, 8));
    write(after / "near.png", picture(8, 8, {{1, 1, 130}}));
    write(after / "far.png", picture(8, 8, {{2, 2, 200}}));
    write(after / "wide.png", picture(9, 8));
    write(after / "skipped.png", picture(9, 9));

    const FolderComparison result = compareFolders(before, after, 2, {"skipped.png"}, marked);
    EXPECT_EQ(result.compared, 5);
    EXPECT_EQ(result.equal, 1);
    EXPECT_EQ(result.differing, 2);
    EXPECT_EQ(result.failed, 3) << "far, gone and wide";
    EXPECT_EQ(result.largest, 72);
    EXPECT_EQ(result.lines, (std::vector<std::string>{
                                "far.png: largest difference 72, 1 pixels of 64, within (2, 2)-(3, 3)",
                                "gone.png: missing or unreadable after",
                                "near.png: largest difference 2, 1 pixels of 64, within (1, 1)-(2, 2)",
                                "wide.png: 8x8 before, 9x8 after",
                            }));
    const std::optional<ui::Bitmap> far = ui::Bitmap::readPng((marked / "far.png").string());
    ASSERT_TRUE(far);
    EXPECT_EQ(far->pixel(2, 2), (ui::Rgba{1, 0, 1, 1})) << "the differing pixel in magenta";
    EXPECT_GT(far->pixel(0, 0).r, 0.8) << "the rest faded";
    EXPECT_FALSE(std::filesystem::exists(marked / "equal.png"));
    EXPECT_EQ(compareFolders(before, after, 72, {"skipped.png", "gone.png", "wide.png"}).failed, 0);
    const FolderComparison nowhere = compareFolders(folder.path() / "none", after, 0, {});
    EXPECT_EQ(nowhere.failed, 1);
    EXPECT_EQ(nowhere.lines, std::vector<std::string>{"cannot read " + (folder.path() / "none").string()});
}

// The program says what the comparison found and exits 1 when a picture fails, 0 when none does (its
// tolerance and skips taken), and 2 for a command line it cannot take.
TEST(PictureComparisonTest, TheProgramExitsByWhetherAPictureFailed) {
    testing::TempFolder folder("compare-pictures-run");
    const auto before = folder.path() / "before";
    const auto after = folder.path() / "after";
    std::filesystem::create_directories(before);
    std::filesystem::create_directories(after);
    ASSERT_TRUE(picture(8, 8).writePng((before / "near.png").string()));
    ASSERT_TRUE(picture(8, 8, {{1, 1, 131}}).writePng((after / "near.png").string()));
    ASSERT_TRUE(picture(8, 8).writePng((before / "gone.png").string()));
    auto run = [&](const std::string& arguments) {
        const std::string command = std::string(COMPARE_PICTURES_PATH) + " " + before.string() + " " +
                                    after.string() + " " + arguments + " 2>/dev/null";
        FILE* out = ::popen(command.c_str(), "r");
        std::string text;
        char buffer[256];
        while (out && std::fgets(buffer, sizeof buffer, out)) {
            text += buffer;
        }
        const int status = out ? ::pclose(out) : -1;
        return std::pair{WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
    };
    const auto [failing, report] = run("");
    EXPECT_EQ(failing, 1);
    EXPECT_NE(report.find(
                  "2 pictures compared, 0 equal, 1 differing, largest difference 3 (tolerance 0), 2 failed"),
              std::string::npos)
        << report;
    EXPECT_EQ(run("--tolerance 3 --skip gone").first, 0);
    EXPECT_EQ(run("--tolerance 2 --skip gone").first, 1);
    EXPECT_EQ(run("--tolerance x").first, 2);
    EXPECT_EQ(run("--tolerance 256").first, 2);
    EXPECT_EQ(run("--loud").first, 2);
}

} // namespace
} // namespace marlet::tools
