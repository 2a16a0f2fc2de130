/*
 * Pins the language codes, names and settings keys of the engines, and the edges of the encoder
 * limit, including sample counts where 64-bit arithmetic would overflow.
 */
#include "NativePilotEngine.hpp"
#include "ParakeetEncoderLimit.hpp"

#include <gtest/gtest.h>

using namespace marlet;

TEST(NativePilotEngineTest, LanguagesNamesAndKeys) {
    EXPECT_EQ(NativePilotEngines::supportedLanguages().size(), 22u);
    struct Case {
        NativePilotEngine engine;
        std::optional<std::string> language;
        bool supported;
    };
    // Absent and "auto" are accepted for parakeet but refused for nemotron, which takes "ru"
    // alone; case and region must match exactly.
    for (const Case& c :
         {Case{NativePilotEngine::parakeet, "auto", true},
          Case{NativePilotEngine::parakeet, std::nullopt, true},
          Case{NativePilotEngine::parakeet, "lt", true}, Case{NativePilotEngine::parakeet, "RU", false},
          Case{NativePilotEngine::parakeet, "ru-RU", false}, Case{NativePilotEngine::parakeet, "", false},
          Case{NativePilotEngine::nemotron, "ru", true}, Case{NativePilotEngine::nemotron, "auto", false},
          Case{NativePilotEngine::nemotron, std::nullopt, false},
          Case{NativePilotEngine::nemotron, "en", false}}) {
        EXPECT_EQ(NativePilotEngines::supports(c.engine, c.language), c.supported)
            << c.language.value_or("<none>");
    }
    EXPECT_EQ(NativePilotEngines::parse("parakeet"), NativePilotEngine::parakeet);
    EXPECT_EQ(NativePilotEngines::parse("Parakeet"), std::nullopt);
    EXPECT_EQ(NativePilotEngines::libraryPathKey(NativePilotEngine::nemotron), "nativePilotLibraryPath");
    EXPECT_EQ(NativePilotEngines::modelPathKey(NativePilotEngine::parakeet), "parakeetPilotModelPath");
}

TEST(ParakeetEncoderLimitTest, FourHundredSecondsAtMost) {
    EXPECT_TRUE(ParakeetEncoderLimit::accepts(0, 16000));
    EXPECT_TRUE(ParakeetEncoderLimit::accepts(1, 16000));
    // 6400000 samples at 16000 are 400 s, exactly 5000 frames; one more sample rounds up to 5001.
    EXPECT_TRUE(ParakeetEncoderLimit::accepts(6400000, 16000));
    EXPECT_FALSE(ParakeetEncoderLimit::accepts(6400001, 16000));
    // One more than 368934881474191032, the largest count whose product with 25 fits 64 bits. At
    // rate 1 that largest count still gives far too many frames, while at the largest rate it is
    // less than half a frame, rounded up to 1.
    EXPECT_FALSE(ParakeetEncoderLimit::accepts(368934881474191033, 16000));
    EXPECT_FALSE(ParakeetEncoderLimit::accepts(368934881474191032, 1));
    EXPECT_TRUE(ParakeetEncoderLimit::accepts(368934881474191032, std::numeric_limits<std::int64_t>::max()));
}
