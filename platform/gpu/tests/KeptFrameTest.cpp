#include "platform/gpu/KeptFrame.hpp"

#include <gtest/gtest.h>

namespace marlet::platform::gpu {
namespace {

struct Lit {
    int x;
    int y;
    std::array<std::uint8_t, 4> bgra;
};

std::vector<std::uint8_t> frameOf(int width, int height, const std::vector<Lit>& lit) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width * height * 4));
    for (const auto& pixel : lit) {
        std::copy(pixel.bgra.begin(), pixel.bgra.end(), bytes.begin() + (pixel.y * width + pixel.x) * 4);
    }
    return bytes;
}

TEST(KeptFrameTest, KeepsTheSmallestBoxOfSetPixelsAndGivesTheWholeFrameBack) {
    const std::array<std::uint8_t, 4> red{0, 0, 200, 255};
    const struct {
        const char* name;
        std::vector<Lit> lit;
        std::size_t kept;
    } cases[] = {
        {"all clear", {}, 0},
        {"one pixel", {{3, 2, red}}, 4},
        {"top left and bottom right", {{0, 0, red}, {6, 4, red}}, 7 * 5 * 4},
        {"a box's two corners", {{1, 3, red}, {4, 1, red}}, 4 * 3 * 4},
        {"colour without alpha", {{5, 0, {0, 9, 0, 0}}}, 4},
        {"one channel of the last pixel", {{6, 4, {0, 0, 0, 1}}}, 4},
    };
    for (const auto& c : cases) {
        const auto bytes = frameOf(7, 5, c.lit);
        const KeptFrame kept(7, 5, bytes, {});
        EXPECT_EQ(kept.keptBytes(), c.kept) << c.name;
        const auto frame = kept.expanded();
        EXPECT_EQ(frame.width, 7) << c.name;
        EXPECT_EQ(frame.height, 5) << c.name;
        EXPECT_EQ(frame.bgra, bytes) << c.name;
    }
}

TEST(KeptFrameTest, ReusesStorageLargeEnoughAndGivesItsSpareBackWhenFitted) {
    std::vector<std::uint8_t> storage(400);
    const auto bytes = frameOf(7, 5, {{2, 2, {1, 2, 3, 4}}});
    KeptFrame kept(7, 5, bytes, std::move(storage));
    EXPECT_EQ(kept.keptBytes(), 400u) << "no allocation for a frame that fits";
    EXPECT_EQ(kept.expanded().bgra, bytes);
    kept.fitStorage();
    EXPECT_EQ(kept.keptBytes(), 4u);
    EXPECT_EQ(kept.expanded().bgra, bytes);
}

} // namespace
} // namespace marlet::platform::gpu
