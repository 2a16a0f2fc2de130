#include "layout/WordListFile.hpp"

#include "common/Log.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Text.hpp"

#include <charconv>

namespace marlet {

WordListFile::WordListFile(std::string name, std::string prefix, std::string text)
    : name_(std::move(name)), prefix_(std::move(prefix)), text_(std::move(text)) {}

std::optional<WordListFile> WordListFile::read(const std::filesystem::path& path,
                                               std::string_view logPrefix) {
    std::string name = path.filename().string();
    auto refuse = [&](std::string_view why) {
        Log::write(std::string(logPrefix) + name + " not read: " + std::string(why));
        return std::nullopt;
    };
    // Some ten times the largest list the app reads.
    constexpr std::size_t maximumListBytes = 64 << 20;
    auto contents = platform::Files::read(path, maximumListBytes);
    if (!contents) {
        return contents.error().isNotFound() ? refuse("missing (" + path.string() + ")")
                                             : refuse(contents.error().message());
    }
    if (contents->starts_with("\xEF\xBB\xBF")) {
        return refuse("it starts with a byte-order mark");
    }
    if (contents->find('\r') != std::string::npos) {
        return refuse("it has carriage returns (CR LF line ends?)");
    }
    if (!platform::Text::isValidUtf8(*contents)) {
        return refuse("it is not UTF-8");
    }
    return WordListFile(std::move(name), std::string(logPrefix), std::move(*contents));
}

std::vector<std::string_view> WordListFile::lines() const {
    std::vector<std::string_view> lines;
    lines.reserve(text_.size() / 16);
    std::string_view rest = text_;
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (!line.empty()) {
            lines.push_back(line);
        }
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return lines;
}

std::vector<std::string_view> WordListFile::fields(std::string_view line) {
    std::vector<std::string_view> fields;
    WordListFile::fields(line, fields);
    return fields;
}

void WordListFile::fields(std::string_view line, std::vector<std::string_view>& into) {
    into.clear();
    while (!line.empty()) {
        std::size_t end = line.find('\t');
        if (end != 0) {
            into.push_back(line.substr(0, end));
        }
        line = end == std::string_view::npos ? std::string_view() : line.substr(end + 1);
    }
}

std::optional<std::int64_t> WordListFile::number(std::string_view field) {
    if (field.starts_with('+')) {
        field.remove_prefix(1);
        if (field.starts_with('-')) {
            return std::nullopt;
        }
    }
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (field.empty() || error != std::errc() || end != field.data() + field.size()) {
        return std::nullopt;
    }
    return value;
}

void WordListFile::reportLines(std::int64_t count, std::string_view what) const {
    if (count != 0) {
        Log::write(prefix_ + name_ + ": " + std::to_string(count) + (count == 1 ? " line " : " lines ") +
                   std::string(what));
    }
}

} // namespace marlet
