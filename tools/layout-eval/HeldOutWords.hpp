#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::tools {

// The table the word evaluator is measured on: words the layout-data tool held out of the n-gram
// training (its hash rule over its frequency lists), each typed on its own layout (it should be
// kept) and on the other one (it should be converted). Lines are the developer command's input
// with the expectation after it:
//   <typed> <source id> <keep or convert> <meant word> <kind> <common or rare> <letters>
// where the kind is "ru-on-us" or "en-on-ru" for wrong-layout rows and "ru" or "en" for the others.
namespace HeldOutWords {

struct Row {
    std::string typed;
    std::string source;
    bool shouldConvert = false;
    std::string meant;
    std::string kind;
    std::string band;
    std::size_t letters = 0;
};

inline constexpr std::size_t minLetters = 2;
inline constexpr std::size_t maxLetters = 12;
// Words this frequent (per 50 million) are "common", the rest "rare".
inline constexpr std::int64_t commonCount = 1000;

// The table from the models folder's frequency lists, the stand-in's layouts and its spelling
// checker; the same files give the same table. Needs the platform and the stand-in desktop.
std::vector<Row> make(const std::filesystem::path& models);
std::string line(const Row& row);
// A table line; none for a line that is not one.
std::optional<Row> parse(std::string_view line);

// Conversion rates by kind, length and band of the judged table, every false conversion with its
// reason code, and the reasons that kept wrong-layout words.
struct Judged {
    Row row;
    bool converted = false;
    std::string word;
    std::string reason;
};
std::string summary(const std::vector<Judged>& judged);

} // namespace HeldOutWords
} // namespace marlet::tools
