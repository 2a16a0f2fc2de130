#include "tools/layout-models/Sources.hpp"

#include "platform/foundation/Files.hpp"
#include "platform/foundation/Json.hpp"

#include <stdexcept>

namespace marlet::tools::Sources {
namespace {

std::string wordOf(const std::string& line) {
    return line.substr(0, line.find_first_of("/\t"));
}

} // namespace

std::string readText(const std::filesystem::path& file) {
    auto text = platform::Files::read(file, std::size_t{1} << 30);
    if (!text) {
        throw std::runtime_error(text.error().message());
    }
    return std::move(*text);
}

std::vector<std::string> readLines(const std::filesystem::path& file) {
    std::string text = readText(file);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            lines.push_back(std::move(line));
        }
        start = end + 1;
    }
    return lines;
}

WordCounts subtlexCounts(const std::filesystem::path& file) {
    auto json = platform::parseJson(readText(file));
    if (!json || !json->is_array()) {
        throw std::runtime_error(file.string() + " is not the word-frequency array");
    }
    WordCounts counts;
    for (const auto& entry : *json) {
        auto word = platform::jsonString(entry, "word");
        auto count = platform::jsonInt(entry, "count");
        if (!word || !count) {
            throw std::runtime_error(file.string() + " has an entry without a word and a count");
        }
        counts[*word] += *count;
    }
    return counts;
}

std::vector<std::string> dictionaryWords(const std::filesystem::path& file) {
    std::vector<std::string> lines = readLines(file);
    std::vector<std::string> words;
    words.reserve(lines.size());
    for (std::size_t i = 1; i < lines.size(); ++i) {
        words.push_back(wordOf(lines[i]));
    }
    return words;
}

std::map<std::string, std::vector<std::string>> arabicWordLists(const std::filesystem::path& file) {
    std::map<std::string, std::vector<std::string>> lists;
    std::vector<std::string> lines = readLines(file);
    std::string list;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].starts_with("::::")) {
            if (i + 2 < lines.size() && lines[i + 2].starts_with("::::")) {
                list = lines[i + 1];
                i += 2;
            }
            continue;
        }
        if (!list.empty()) {
            lists[list].push_back(wordOf(lines[i]));
        }
    }
    if (lists.empty()) {
        throw std::runtime_error(file.string() + " has no banner-separated word lists");
    }
    return lists;
}

} // namespace marlet::tools::Sources
