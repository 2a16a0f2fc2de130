#include "layout/SpellData.hpp"

#include "layout/WordListFile.hpp"
#include "platform/foundation/Files.hpp"

namespace marlet {
namespace {

constexpr std::string_view logPrefix = "layout/spell: ";

} // namespace

std::optional<SpellData::Frequencies> SpellData::readCorpus(const std::filesystem::path& file) {
    auto list = WordListFile::read(file, logPrefix);
    if (!list) {
        return std::nullopt;
    }
    Frequencies corpus;
    std::vector<std::string_view> lines = list->lines();
    corpus.reserve(lines.size(), list->size());
    std::int64_t withoutCount = 0;
    std::vector<std::string_view> fields;
    for (std::string_view line : lines) {
        WordListFile::fields(line, fields);
        if (fields.empty()) {
            continue; // tabs only
        }
        std::optional<std::int64_t> count =
            fields.size() > 1 ? WordListFile::number(fields[1]) : std::nullopt;
        withoutCount += count.value_or(0) == 0 ? 1 : 0;
        corpus.insert_or_assign(fields[0], count.value_or(0));
    }
    list->reportLines(withoutCount, "read with frequency 0 (no count, 0 or not a number)");
    corpus.shrinkToFit();
    return corpus;
}

std::optional<SpellData::OpenDictionary> SpellData::readOpenDictionary(const std::filesystem::path& file) {
    auto list = WordListFile::read(file, logPrefix);
    if (!list) {
        return std::nullopt;
    }
    OpenDictionary open;
    std::vector<std::string_view> lines = list->lines();
    open.words.reserve(lines.size(), list->size());
    std::vector<std::string_view> fields;
    for (std::string_view line : lines) {
        WordListFile::fields(line, fields);
        if (fields.empty()) {
            continue; // tabs only
        }
        open.words.emplace(fields[0]);
        if (fields.size() > 2 && fields[2].find(',') != std::string_view::npos) {
            open.strong.emplace(fields[0]);
        }
    }
    open.words.shrinkToFit();
    open.strong.shrinkToFit();
    return open;
}

std::optional<NgramModel::StringMap<std::string>> SpellData::readTypos(const std::filesystem::path& file) {
    auto list = WordListFile::read(file, logPrefix);
    if (!list) {
        return std::nullopt;
    }
    NgramModel::StringMap<std::string> typos;
    std::int64_t skipped = 0;
    std::vector<std::string_view> fields;
    for (std::string_view line : list->lines()) {
        WordListFile::fields(line, fields);
        if (fields.size() < 2) {
            ++skipped;
            continue;
        }
        typos.insert_or_assign(std::string(fields[0]), std::string(fields[1]));
    }
    list->reportLines(skipped, "skipped (no correct word)");
    return typos;
}

std::optional<std::vector<std::pair<std::string, std::int64_t>>>
SpellData::readPersonalCorpus(const std::filesystem::path& file) {
    if (!platform::Files::exists(file)) {
        return std::nullopt;
    }
    auto list = WordListFile::read(file, logPrefix);
    if (!list) {
        return std::nullopt;
    }
    std::vector<std::pair<std::string, std::int64_t>> entries;
    std::int64_t skipped = 0;
    std::vector<std::string_view> fields;
    for (std::string_view line : list->lines()) {
        WordListFile::fields(line, fields);
        std::optional<std::int64_t> count =
            fields.size() >= 2 ? WordListFile::number(fields[1]) : std::nullopt;
        if (!count) {
            ++skipped;
            continue;
        }
        entries.emplace_back(std::string(fields[0]), *count);
    }
    list->reportLines(skipped, "skipped (not a word and a number)");
    return entries;
}

} // namespace marlet
