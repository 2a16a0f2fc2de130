#include "platform/vision/TextRecognizer.hpp"

#include "tests/support/TempFolder.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace marlet::platform {
namespace {

TEST(TextRecognizer, MissingLanguageDataIsAnErrorNamingTheLanguagesAndTheFolder) {
    testing::TempFolder empty("tessdata");
    TextRecognizer recognizer(empty.path().string());
    const auto started = recognizer.start();
    ASSERT_FALSE(started);
    EXPECT_NE(started.error().description.find("\"rus+eng\""), std::string::npos)
        << started.error().description;
    EXPECT_NE(started.error().description.find(empty.path().string()), std::string::npos);
    std::vector<std::uint8_t> white(64 * 64, 255);
    const auto lines = recognizer.recognize(TextRecognizer::Image{64, 64, white.data(), 64});
    ASSERT_FALSE(lines) << "the engine is not started again";
    EXPECT_EQ(lines.error().description, started.error().description);
}

TEST(TextRecognizer, ABlankImageHoldsNoLinesAndAnEmptyOneIsRefused) {
    auto& recognizer = TextRecognizer::shared();
    ASSERT_TRUE(recognizer.start()) << recognizer.start().error().description;
    std::vector<std::uint8_t> white(400 * 200, 255);
    const auto lines = recognizer.recognize(TextRecognizer::Image{400, 200, white.data(), 400});
    ASSERT_TRUE(lines);
    EXPECT_TRUE(lines->empty());
    EXPECT_FALSE(recognizer.recognize(TextRecognizer::Image{0, 0, nullptr, 0}));
}

} // namespace
} // namespace marlet::platform
