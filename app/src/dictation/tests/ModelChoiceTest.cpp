/*
 * Checks the fixed catalogue of speech models, the stored choice among them, and the texts and
 * sizes shown for files. The choice is kept as a plain id and looked up in the catalogue when a
 * model is needed, so an id can be stored that finds no model. Byte counts follow the interface
 * language, which the last test switches halfway, so its English expectations have to come first.
 */
#include "dictation/ModelChoice.hpp"

#include "common/AppLanguage.hpp"
#include "common/ByteCount.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppStrings.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/FixtureBundle.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using ModelChoiceTest = testing::AppTest;

TEST_F(ModelChoiceTest, TheCatalogueHoldsFiveModelsInSearchOrder) {
    const auto& all = ModelChoice::all();
    // Stops the test on another size, since the loop uses one index for both lists.
    ASSERT_EQ(all.size(), 5u);
    struct Entry {
        std::string id, filename, title, sha256;
        ASREngine engine;
    };
    const Entry expected[] = {
        {"turbo", "ggml-large-v3-turbo.bin", "Whisper large-v3-turbo",
         "1fc70f774d38eb169993ac391eea357ef47c88757ef72ee5943879b7e8e2bc69", ASREngine::whisper},
        {"q5", "ggml-large-v3-turbo-q5_0.bin", "Whisper large-v3-turbo \u00b7 Q5_0",
         "394221709cd5ad1f40c46e6031ca61bce88931e6e088c188294c6d5a55ffa7e2", ASREngine::whisper},
        {"large-v3-q5", "ggml-large-v3-q5_0.bin", "Whisper large-v3 \u00b7 Q5_0",
         "d75795ecff3f83b5faa89d1900604ad8c780abd5739fae406de19f23ecd98ad1", ASREngine::whisper},
        {"tiny", "ggml-tiny.bin", "Whisper tiny",
         "be07e048e1e599ad46341c8d2a135645097a538221678b7acdd1b1919c6e1b21", ASREngine::whisper},
        {"parakeet-tdt-v3", "parakeet-tdt-v3", "Parakeet TDT 0.6b v3 \u00b7 int8 ONNX", "",
         ASREngine::sherpa},
    };
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& model = all[i];
        SCOPED_TRACE(model.id);
        EXPECT_EQ(model.id, expected[i].id);
        EXPECT_EQ(model.filename, expected[i].filename);
        EXPECT_EQ(model.menuTitle, expected[i].title);
        EXPECT_EQ(model.shortTitle, expected[i].title);
        EXPECT_EQ(model.desc, expected[i].title);
        EXPECT_EQ(model.sha256, expected[i].sha256);
        EXPECT_EQ(model.engine, expected[i].engine);
        EXPECT_TRUE(model.url.starts_with("https://"));
        // A whisper model is one file, and its address ends in the file's name. The sherpa model
        // comes as an archive and lists a name and a hash for each of its four files.
        if (model.engine == ASREngine::whisper) {
            EXPECT_TRUE(model.url.ends_with("/resolve/main/" + model.filename));
            EXPECT_TRUE(model.files.empty());
        }
    }
    const auto& parakeet = all[4];
    EXPECT_TRUE(parakeet.url.ends_with("/asr-models/sherpa-onnx-nemo-parakeet-tdt-0.6b-v3-int8.tar.bz2"));
    ASSERT_EQ(parakeet.files.size(), 4u);
    using File = std::pair<std::string, std::string>;
    EXPECT_EQ(parakeet.files[0],
              File("encoder.int8.onnx", "acfc2b4456377e15d04f0243af540b7fe7c992f8d898d751cf134c3a55fd2247"));
    EXPECT_EQ(parakeet.files[3],
              File("tokens.txt", "d58544679ea4bc6ac563d1f545eb7d474bd6cfa467f0a6e2c1dc1c7d37e3c35d"));

    std::vector<std::string> whisper;
    for (const auto& model : ModelChoice::whisperModels()) {
        whisper.push_back(model.id);
    }
    // The filter keeps the order of the catalogue.
    EXPECT_EQ(whisper, (std::vector<std::string>{"turbo", "q5", "large-v3-q5", "tiny"}));
}

TEST_F(ModelChoiceTest, TheStoredChoiceIsKeptEvenWhenItNamesNoModel) {
    // Nothing has been stored yet, so this is the default choice.
    EXPECT_EQ(ModelChoice::selectedID(), "parakeet-tdt-v3");
    ASSERT_TRUE(ModelChoice::selected());
    EXPECT_EQ(ModelChoice::selected()->id, "parakeet-tdt-v3");

    ModelChoice::storeSelectedID("tiny");
    EXPECT_EQ(ModelChoice::selected()->filename, "ggml-tiny.bin");
    ModelChoice::storeSelectedID("a-later-model");
    // The unknown id is handed back unchanged, while selected() is empty rather than falling back
    // to the default. Callers have to handle that case.
    EXPECT_EQ(ModelChoice::selectedID(), "a-later-model");
    EXPECT_FALSE(ModelChoice::selected());
    ModelChoice::storeSelectedID("Tiny");
    EXPECT_FALSE(ModelChoice::selected()) << "ids compare exactly";
}

TEST_F(ModelChoiceTest, ByteCountsAndFileSizes) {
    EXPECT_EQ(formatByteCount(0, 3), "0 bytes");
    EXPECT_EQ(formatByteCount(0, 0), "Zero KB");
    EXPECT_EQ(formatByteCount(0, 7), "Zero KB");
    // Style 3 counts in steps of 1024 and style 0 in steps of 1000: 574041195 / 1048576 is 547.4,
    // and 574041195 / 1000000 is 574.
    EXPECT_EQ(formatByteCount(574041195, 3), "547.4 MB");
    EXPECT_EQ(formatByteCount(574041195, 0), "574 MB");
    for (int style = 0; style < 4; ++style) {
        EXPECT_EQ(formatByteCount(4000, style).find("kB"), std::string::npos);
    }
    EXPECT_EQ(formatByteCount(1, 3), "1 byte");
    EXPECT_EQ(formatByteCount(5'000'000'000'000'000, 0), "5,000 TB") << "terabytes are the largest unit";
    // A Russian interface names the units in Russian too, beside its own words.
    testing::FixtureBundle bundle(home() / "Applications");
    // The Russian strings have to be in place before the language is selected, and all byte counts
    // from here on depend on the selection.
    testing::installAppStrings(bundle, {"ru"});
    ASSERT_TRUE(AppLanguage::select("ru", platform::Defaults::standard()));
    EXPECT_EQ(formatByteCount(574041195, 3), "547,4 МБ");
    EXPECT_EQ(formatByteCount(4000, 0), "4 КБ");
    // The LL suffix makes the last multiplication 64 bits wide; 3221225472 does not fit into a
    // 32-bit int. A whole number is shown without a decimal part.
    EXPECT_EQ(formatByteCount(3 * 1024 * 1024 * 1024LL, 3), "3 ГБ");
    EXPECT_EQ(formatByteCount(5, 3), "5 байт");
    EXPECT_EQ(formatByteCount(0, 0), "Ноль КБ") << "zero spelled out in the interface language";
    EXPECT_EQ(formatByteCount(0, 3), "0 байт");
    // The locale passed in wins over the Russian interface. The second round repeats the calls
    // after other locales and settings were used, so anything carried over from an earlier call
    // would change the text.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(formatLocalizedNumber(1234.56, 1, "en_US", true), "1,234.6");
        EXPECT_EQ(formatLocalizedNumber(1234.56, 1, "en_US", false), "1234.6");
        EXPECT_EQ(formatLocalizedNumber(1234.56, 0, "en_US", true), "1,235");
        EXPECT_EQ(formatLocalizedNumber(1234.56, 1, "de_DE", true), "1.234,6");
    }
    // A missing file counts as 0 bytes and raises no error.
    EXPECT_EQ(fileSizeOnDisk(home() / "missing"), 0);
    // The temporary stream closes at the end of this statement, so the five bytes are written
    // before the size is read.
    std::ofstream(home() / "five") << "12345";
    EXPECT_EQ(fileSizeOnDisk(home() / "five"), 5);
}

} // namespace
} // namespace marlet
