#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// One word-list file of the layout models ("<lang>_freq.tsv", "ru_open.tsv", "ru_typos.tsv", the
// personal corpus): UTF-8, lines ended by line feeds, fields separated by tabs, taken exactly as
// written. Each reader decides which lines it takes; this type owns what they share, including the
// refusals that keep a damaged file from being read as something else: a file with carriage
// returns would read as lines whose counts end in "\r", and one behind a byte-order mark would
// hide its first word.
class WordListFile {
public:
    // The file's text, or nothing with one log line ("<prefix><file name> ...") saying why: missing,
    // unreadable, not UTF-8, CR LF line ends or a byte-order mark.
    static std::optional<WordListFile> read(const std::filesystem::path& path, std::string_view logPrefix);

    // The non-empty lines, split at line feeds.
    std::vector<std::string_view> lines() const;
    // A line's fields: split at tabs, empty fields dropped.
    static std::vector<std::string_view> fields(std::string_view line);
    // The same into `into` (cleared first), so that a loop over many lines reuses one vector.
    static void fields(std::string_view line, std::vector<std::string_view>& into);
    // A decimal integer: an optional "+" or "-", then digits only, within the signed 64-bit range.
    static std::optional<std::int64_t> number(std::string_view field);

    const std::string& text() const { return text_; }
    std::size_t size() const { return text_.size(); }

    // Writes "<prefix><file name>: <n> lines <what>" when n is not 0: lines a reader skipped or
    // read with a stand-in value are reported, never dropped unseen.
    void reportLines(std::int64_t count, std::string_view what) const;

private:
    WordListFile(std::string name, std::string prefix, std::string text);

    std::string name_;
    std::string prefix_;
    std::string text_;
};

} // namespace marlet
