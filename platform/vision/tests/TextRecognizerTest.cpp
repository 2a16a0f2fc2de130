/*
 * Exercises the text recognizer end to end, on blank pictures and on a drawn "HELLO", checking
 * failed starts, thread use, scaling and deadlines. Apart from the missing-data test, which builds
 * its own recognizer, the tests use the one shared instance, so whatever one recognition left
 * behind would reach the next. Each starts that instance before reading from it, and repeated
 * starts have to succeed. Pictures are passed as one byte per pixel, 255 for white and 0 for
 * black, with the row length as the last value.
 */
#include "platform/vision/TextRecognizer.hpp"

#include "tests/support/PlatformTest.hpp"
#include "tests/support/TempFolder.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string_view>
#include <vector>

namespace marlet::platform {
namespace {

TEST(TextRecognizer, MissingLanguageDataIsAnErrorNamingTheLanguagesAndTheFolder) {
    testing::TempFolder empty("tessdata");
    // A recognizer of its own keeps the failed start away from the shared instance the other tests
    // read with.
    TextRecognizer recognizer(empty.path().string());
    const auto started = recognizer.start();
    ASSERT_FALSE(started);
    EXPECT_NE(started.error().description.find("\"rus+eng\""), std::string::npos)
        << started.error().description;
    EXPECT_NE(started.error().description.find(empty.path().string()), std::string::npos);
    std::vector<std::uint8_t> white(64 * 64, 255);
    const auto lines = recognizer.recognize(TextRecognizer::Image{64, 64, white.data(), 64});
    ASSERT_FALSE(lines) << "the engine is not started again";
    // The failure is kept: recognizing after it gives the same description as start() did.
    EXPECT_EQ(lines.error().description, started.error().description);
}

TEST(TextRecognizer, ABlankImageHoldsNoLinesAndAnEmptyOneIsRefused) {
    auto& recognizer = TextRecognizer::shared();
    // The streamed start() runs only when the assertion has failed, to fetch the error text.
    ASSERT_TRUE(recognizer.start()) << recognizer.start().error().description;
    std::vector<std::uint8_t> white(400 * 200, 255);
    const auto lines = recognizer.recognize(TextRecognizer::Image{400, 200, white.data(), 400});
    ASSERT_TRUE(lines);
    EXPECT_TRUE(lines->empty());
    // No pixels at all is an error, unlike the blank picture above, which succeeds with an empty
    // list.
    EXPECT_FALSE(recognizer.recognize(TextRecognizer::Image{0, 0, nullptr, 0}));
}

// The threads of this process.
int threadCount() {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)task;
        ++count;
    }
    return count;
}

// "HELLO" in block letters of 5 by 7 cells, `cell` pixels each, black on white.
std::vector<std::uint8_t> helloImage(int width, int height, int cell) {
    constexpr std::array<std::array<std::string_view, 7>, 5> letters{{
        {"10001", "10001", "10001", "11111", "10001", "10001", "10001"},
        {"11111", "10000", "10000", "11110", "10000", "10000", "11111"},
        {"10000", "10000", "10000", "10000", "10000", "10000", "11111"},
        {"10000", "10000", "10000", "10000", "10000", "10000", "11111"},
        {"01110", "10001", "10001", "10001", "10001", "10001", "01110"},
    }};
    std::vector<std::uint8_t> pixels(std::size_t(width) * height, 255);
    for (int letter = 0; letter < 5; ++letter) {
        for (int row = 0; row < 7; ++row) {
            for (int column = 0; column < 5; ++column) {
                if (letters[letter][row][column] != '1') {
                    continue;
                }
                for (int y = 0; y < cell; ++y) {
                    for (int x = 0; x < cell; ++x) {
                        // Letters are 6 cells apart, 5 of shape and 1 of gap. With a cell of 6,
                        // the last column of the "O" starts at 12 + (4 * 6 + 4) * 6 = 180.
                        const int px = 2 * cell + (letter * 6 + column) * cell + x;
                        const int py = 3 * cell + row * cell + y;
                        pixels[std::size_t(py) * width + px] = 0;
                    }
                }
            }
        }
    }
    return pixels;
}

// The engine's own parallel loops would leave idle threads spinning beside the caller's.
TEST(TextRecognizer, ALineOfTextIsReadOnTheCallersThreadAlone) {
    auto& recognizer = TextRecognizer::shared();
    ASSERT_TRUE(recognizer.start()) << recognizer.start().error().description;
    constexpr int width = 400, height = 120;
    const auto pixels = helloImage(width, height, 6);
    // Counted after start(), so threads made by starting are not blamed on the recognition.
    const int before = threadCount();
    const auto lines = recognizer.recognize(TextRecognizer::Image{width, height, pixels.data(), width});
    ASSERT_TRUE(lines) << lines.error().description;
    ASSERT_EQ(lines->size(), 1u);
    EXPECT_EQ(lines->front().text, "HELLO");
    EXPECT_EQ(threadCount(), before);
}

TEST(TextRecognizer, ALargerImageIsReadScaledToItsBudgetInProportion) {
    struct Case {
        int width, height;
        std::size_t budget;
        TextRecognizer::Size read;
    };
    // Within the budget the size is kept. Above it both sides shrink by the square root of budget
    // over area, rounded down: 2001 by 2000 gives 2000.5 by 1999.5, so 2000 by 1999. A side never
    // falls below 1, and for 100000 by 1 the width then takes the whole budget of 1000.
    for (const auto& c :
         {Case{2000, 1600, 4'000'000, {2000, 1600}}, Case{4000, 3000, 4'000'000, {2309, 1732}},
          Case{2000, 2000, 4'000'000, {2000, 2000}}, Case{2001, 2000, 4'000'000, {2000, 1999}},
          Case{100000, 1, 1000, {1000, 1}}}) {
        EXPECT_EQ(TextRecognizer::budgetSize(c.width, c.height, c.budget), c.read)
            << c.width << "x" << c.height;
    }
    auto& recognizer = TextRecognizer::shared();
    ASSERT_TRUE(recognizer.start()) << recognizer.start().error().description;
    constexpr int width = 800, height = 240;
    const auto pixels = helloImage(width, height, 12);
    TextRecognizer::Limits quarter;
    // A quarter of the area halves each side, to 400 by 120, which brings the 12-pixel cells down
    // to 6.
    quarter.pixelBudget = width * height / 4;
    const auto whole = recognizer.recognize(TextRecognizer::Image{width, height, pixels.data(), width});
    const auto scaled =
        recognizer.recognize(TextRecognizer::Image{width, height, pixels.data(), width}, quarter);
    ASSERT_TRUE(whole && scaled);
    ASSERT_EQ(scaled->size(), 1u);
    EXPECT_EQ(scaled->front().text, "HELLO");
    EXPECT_NEAR(scaled->front().x, whole->front().x, 0.02)
        << "boxes are the image's, whatever size it was read at";
    EXPECT_NEAR(scaled->front().width, whole->front().width, 0.02);

    TextRecognizer::Limits tiny;
    tiny.pixelBudget = 2000; // 81 × 24: letters of two pixels
    const auto unreadable =
        recognizer.recognize(TextRecognizer::Image{width, height, pixels.data(), width}, tiny);
    ASSERT_TRUE(unreadable);
    for (const auto& line : *unreadable) {
        EXPECT_NE(line.text, "HELLO") << "what is read is the scaled picture";
    }
}

class TextRecognizerDeadlineTest : public testing::PlatformTest {};

TEST_F(TextRecognizerDeadlineTest, ARecognitionStopsAtItsDeadlineOnTheActiveClock) {
    auto& recognizer = TextRecognizer::shared();
    ASSERT_TRUE(recognizer.start()) << recognizer.start().error().description;
    constexpr int width = 400, height = 120;
    const auto pixels = helloImage(width, height, 6);
    TextRecognizer::Limits limits;
    // The deadline is a point on the fixture's clock, not a duration, so the same limits serve
    // both calls below.
    limits.deadline = clock.uptime() + 0.001;
    EXPECT_TRUE(recognizer.recognize(TextRecognizer::Image{width, height, pixels.data(), width}, limits))
        << "before its deadline";
    // This moves the clock by just the offset added above, so reaching the deadline already counts
    // as passing it.
    clock.advance(0.001);
    const auto late =
        recognizer.recognize(TextRecognizer::Image{width, height, pixels.data(), width}, limits);
    ASSERT_FALSE(late);
    EXPECT_TRUE(late.error().pastDeadline);
    EXPECT_EQ(late.error().description, "the recognition passed its deadline");
    // Without limits the expired deadline must not linger in the shared instance.
    const auto after = recognizer.recognize(TextRecognizer::Image{width, height, pixels.data(), width});
    ASSERT_TRUE(after) << "the next recognition starts afresh";
    EXPECT_EQ(after->front().text, "HELLO");
}

} // namespace
} // namespace marlet::platform
