/*
 * Checks the string tables in the source tree: they parse, the English one has the keys that the
 * program's code looks up, and the Russian one has the keys of the English one. Each test reads
 * the files afresh and shares nothing but the resources path.
 */
#include "common/Localization.hpp"
#include "common/StringsTable.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace marlet {
namespace {

namespace fs = std::filesystem;

const fs::path resources = fs::path(MARLET_SOURCE_DIR) / "app/resources";

// Binary mode keeps the bytes as they are for the parser. A file that cannot be opened gives an
// empty string, not an error.
std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ResourcesTest, EveryInterfaceLanguageShipsTablesThatParse) {
    for (std::string_view code : InterfaceLocalization::supportedLanguageCodes) {
        for (const char* table : {"Localizable.strings", "V4.strings"}) {
            fs::path file = resources / (std::string(code) + ".lproj") / table;
            ASSERT_TRUE(fs::exists(file)) << file;
            // error() is read only when parsing failed, hence the two conditionals in the message.
            auto parsed = StringsTable::parse(read(file));
            EXPECT_TRUE(parsed) << file << ": line " << (parsed ? 0 : parsed.error().line) << " "
                                << (parsed ? "" : parsed.error().message);
        }
    }
}

// A key that English lacks would show the program's default text to every non-Russian reader.
TEST(ResourcesTest, EveryKeyTheAppLooksUpHasAnEnglishText) {
    auto english = StringsTable::parse(read(resources / "en.lproj/Localizable.strings"));
    ASSERT_TRUE(english);
    // Only a key written as a literal first argument is found, even on the next line, since \s
    // also matches line breaks. A key passed in a variable goes unnoticed.
    std::regex lookup(R"re(Localization::(?:string|format)\(\s*"([^"]+)")re");
    int keys = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(MARLET_SOURCE_DIR) / "app/src")) {
        if (entry.path().extension() != ".cpp" ||
            entry.path().string().find("/tests/") != std::string::npos) {
            continue;
        }
        std::string source = read(entry.path());
        for (std::sregex_iterator it(source.begin(), source.end(), lookup), end; it != end; ++it) {
            ++keys;
            EXPECT_TRUE(english->value((*it)[1].str())) << (*it)[1].str() << " in " << entry.path();
        }
    }
    // Without this, a wrong folder or pattern would find no key and the test would pass.
    EXPECT_GT(keys, 0);
}

// A key the Russian table lacks is looked up in English, so a Russian window would show it in
// English beside its Russian texts.
TEST(ResourcesTest, TheRussianTableHasEveryKeyOfTheEnglishOne) {
    auto russian = StringsTable::parse(read(resources / "ru.lproj/Localizable.strings"));
    ASSERT_TRUE(russian);
    std::istringstream english(read(resources / "en.lproj/Localizable.strings"));
    int keys = 0;
    for (std::string line; std::getline(english, line);) {
        // For the line "a" = "b"; the mark is found at 2, and substr(1, 1) gives a. Lines spaced
        // differently are skipped.
        const auto end = line.find("\" = ");
        if (!line.starts_with('"') || end == std::string::npos) {
            continue;
        }
        ++keys;
        EXPECT_TRUE(russian->value(line.substr(1, end - 1))) << line;
    }
    EXPECT_GT(keys, 0);
}

} // namespace
} // namespace marlet
