/*
 * Splits text into runs in one recursive pass over byte positions. The reader takes a range and
 * the marks that already hold in it; at an opening mark it looks ahead for the partner, reads what
 * lies between with that mark added, and goes on after the partner. A mark without a partner is
 * added as text. Positions count from the start of the whole text, so a nested read can still look
 * at the byte before its range.
 */
#include "platform/ui/InlineMarkdown.hpp"

#include "platform/foundation/Text.hpp"

#include <cctype>

namespace marlet::platform::ui {
namespace {

// Bytes with the high bit set belong to multi-byte UTF-8 characters and all count as word bytes,
// punctuation outside ASCII included. The cast matters because `isalnum` is undefined for a
// negative char.
bool isWordByte(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || (static_cast<unsigned char>(c) & 0x80);
}

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    void read(std::size_t from, std::size_t to, MarkdownRun marks) {
        std::size_t i = from;
        while (i < to) {
            const char c = text_[i];
            // A backslash escapes only ASCII punctuation; before a letter or at the end of the
            // range it stays as text.
            if (c == '\\' && i + 1 < to && std::ispunct(static_cast<unsigned char>(text_[i + 1]))) {
                append(std::string(1, text_[i + 1]), marks);
                i += 2;
                continue;
            }
            if (c == '`') {
                const auto close = text_.find('`', i + 1);
                if (close != std::string_view::npos && close < to) {
                    MarkdownRun code = marks;
                    code.code = true;
                    // The content is copied as it stands, not read again, so marks and backslashes
                    // in it are text.
                    append(std::string(text_.substr(i + 1, close - i - 1)), code);
                    i = close + 1;
                    continue;
                }
            }
            if (c == '[') {
                if (auto end = link(i, to, marks)) {
                    i = *end;
                    continue;
                }
            }
            if (c == '*' || c == '_') {
                const bool twice = i + 1 < to && text_[i + 1] == c;
                if (twice) {
                    if (auto end = span(i, to, std::string(2, c), marks, true)) {
                        i = *end;
                        continue;
                    }
                }
                if (auto end = span(i, to, std::string(1, c), marks, false)) {
                    i = *end;
                    continue;
                }
                // A run of marks that opens nothing is text.
                std::size_t stop = i;
                while (stop < to && text_[stop] == c) {
                    ++stop;
                }
                append(std::string(text_.substr(i, stop - i)), marks);
                i = stop;
                continue;
            }
            append(std::string(1, c), marks);
            ++i;
        }
    }

    std::vector<MarkdownRun> runs;

private:
    // Joins a piece to the run before it when the marks and the link agree, so text added byte by
    // byte, multi-byte characters too, comes out as one run.
    void append(const std::string& piece, const MarkdownRun& marks) {
        if (!runs.empty()) {
            auto& last = runs.back();
            if (last.emphasis == marks.emphasis && last.strong == marks.strong && last.code == marks.code &&
                last.link == marks.link) {
                last.text += piece;
                return;
            }
        }
        MarkdownRun run = marks;
        run.text = piece;
        runs.push_back(std::move(run));
    }

    // An emphasis or strong span opened at `at` by `mark`: its end, or none when it does not close.
    std::optional<std::size_t> span(std::size_t at, std::size_t to, const std::string& mark, MarkdownRun marks,
                                    bool strong) {
        const std::size_t inner = at + mark.size();
        if (inner >= to || std::isspace(static_cast<unsigned char>(text_[inner]))) {
            return std::nullopt;
        }
        // An underscore inside a word is a letter of it.
        if (mark[0] == '_' && at > 0 && isWordByte(text_[at - 1])) {
            return std::nullopt;
        }
        // The search starts one byte past `inner`, so a span holds at least one byte. In "*a\**"
        // the star at 3 follows a backslash and is passed over, the one at 4 closes, and reading
        // "a\*" gives "a*".
        for (std::size_t close = text_.find(mark, inner + 1); close != std::string_view::npos && close < to;
             close = text_.find(mark, close + 1)) {
            if (close + mark.size() > to || std::isspace(static_cast<unsigned char>(text_[close - 1])) ||
                text_[close - 1] == '\\') {
                continue;
            }
            const std::size_t after = close + mark.size();
            if (!strong && after < to && text_[after] == mark[0]) {
                continue; // the start of a stronger mark
            }
            // "_a_b_" is one emphasis: the underscore at 2 has a letter after it, so the one at 4
            // closes.
            if (mark[0] == '_' && after < to && isWordByte(text_[after])) {
                continue;
            }
            (strong ? marks.strong : marks.emphasis) = true;
            read(inner, close, marks);
            return after;
        }
        return std::nullopt;
    }

    // "[text](destination)" at `at`: its end, or none.
    std::optional<std::size_t> link(std::size_t at, std::size_t to, MarkdownRun marks) {
        // Brackets are counted so that a label may hold pairs of its own. An escaped byte is
        // skipped, which can take `close` past `to`, hence the tests with >= below.
        int depth = 0;
        std::size_t close = at;
        for (; close < to; ++close) {
            if (text_[close] == '\\') {
                ++close;
            } else if (text_[close] == '[') {
                ++depth;
            } else if (text_[close] == ']' && --depth == 0) {
                break;
            }
        }
        if (close >= to || close + 1 >= to || text_[close + 1] != '(') {
            return std::nullopt;
        }
        const auto end = text_.find(')', close + 2);
        if (end == std::string_view::npos || end >= to) {
            return std::nullopt;
        }
        std::string_view destination = platform::Text::trimmed(text_.substr(close + 2, end - close - 2));
        if (destination.starts_with('<') && destination.ends_with('>') && destination.size() >= 2) {
            destination = destination.substr(1, destination.size() - 2);
        }
        // White space inside the destination makes it no link; the caller then adds the "[" as
        // text and reads on from the next byte.
        if (destination.find_first_of(" \t\n") != std::string_view::npos) {
            return std::nullopt;
        }
        marks.link = std::string(destination);
        read(at + 1, close, marks);
        return end + 1;
    }

    std::string_view text_;
};

} // namespace

std::optional<std::vector<MarkdownRun>> parseInlineMarkdown(std::string_view text) {
    if (!platform::Text::isValidUtf8(text)) {
        return std::nullopt;
    }
    Reader reader(text);
    reader.read(0, text.size(), MarkdownRun{});
    return std::move(reader.runs);
}

} // namespace marlet::platform::ui
