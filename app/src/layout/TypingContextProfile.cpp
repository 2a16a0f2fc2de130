#include "layout/TypingContextProfile.hpp"

#include "common/Log.hpp"
#include "layout/WordListFile.hpp"

namespace marlet {
namespace {

std::optional<TypingContextProfile::Frequencies> frequenciesIn(const std::filesystem::path& path) {
    auto file = WordListFile::read(path, "layout: ");
    if (!file) {
        return std::nullopt;
    }
    TypingContextProfile::Frequencies frequencies;
    std::vector<std::string_view> lines = file->lines();
    frequencies.reserve(lines.size());
    std::int64_t skipped = 0;
    for (std::string_view line : lines) {
        std::vector<std::string_view> fields = WordListFile::fields(line);
        std::optional<std::int64_t> count =
            fields.size() == 2 ? WordListFile::number(fields[1]) : std::nullopt;
        if (!count || *count < 1) {
            ++skipped;
            continue;
        }
        frequencies.insert_or_assign(std::string(fields[0]), *count);
    }
    file->reportLines(skipped, "skipped (not a word and a count of at least 1)");
    if (frequencies.empty()) {
        Log::write("layout: " + path.filename().string() + " has no entry");
        return std::nullopt;
    }
    return frequencies;
}

} // namespace

std::map<std::string, TypingContextProfile::Frequencies>
TypingContextProfile::load(const std::vector<std::string>& languages, const std::filesystem::path& folder) {
    std::map<std::string, Frequencies> loaded;
    for (const std::string& language : languages) {
        if (auto frequencies = frequenciesIn(folder / (language + "_freq.tsv"))) {
            loaded.emplace(language, std::move(*frequencies));
        }
    }
    return loaded;
}

} // namespace marlet
