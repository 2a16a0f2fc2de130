/*
 * Parses a text of "key" = "value"; entries into a lookup table. StringsTable::parse drives a
 * Reader that moves through the text once, skipping spaces and comments before each token and
 * counting lines for error messages. The first error ends the parse, and no partial table is
 * returned. The Reader does not step back after a failure, so it is of no use once quoted has
 * failed.
 */
#include "common/StringsTable.hpp"

#include "platform/foundation/Text.hpp"

#include <cstdint>

namespace marlet {
namespace {

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    // Skips first, so spaces or comments after the last entry do not look like the start of
    // another.
    bool atEnd() {
        skipSpaceAndComments();
        return pos_ >= text_.size();
    }
    std::size_t line() const { return line_; }

    // Consumes the character only when it matches; the skipped space and comments are gone either
    // way.
    bool expect(char c) {
        skipSpaceAndComments();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    std::optional<std::string> quoted() {
        if (!expect('"')) {
            return std::nullopt;
        }
        std::string out;
        while (pos_ < text_.size()) {
            char c = text_[pos_++];
            if (c == '"') {
                return out;
            }
            // A string may run over several lines; its line breaks are kept in the text and
            // counted.
            if (c == '\n') {
                ++line_;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= text_.size()) {
                return std::nullopt;
            }
            char e = text_[pos_++];
            switch (e) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'u':
                if (!unicodeEscape(out)) {
                    return std::nullopt;
                }
                break;
            // Covers the escaped quote and backslash; any other character after a backslash stands
            // for itself.
            default:
                out += e;
                break;
            }
        }
        return std::nullopt;
    }

private:
    std::optional<std::uint32_t> hex4() {
        if (pos_ + 4 > text_.size()) {
            return std::nullopt;
        }
        std::uint32_t code = 0;
        for (int i = 0; i < 4; ++i) {
            char h = text_[pos_++];
            // Each digit shifts the earlier ones up by four bits, so "0041" ends as 0x41.
            code <<= 4;
            if (h >= '0' && h <= '9')
                code |= h - '0';
            else if (h >= 'a' && h <= 'f')
                code |= h - 'a' + 10;
            else if (h >= 'A' && h <= 'F')
                code |= h - 'A' + 10;
            else
                return std::nullopt;
        }
        return code;
    }

    // \uXXXX, with a surrogate pair written as two escapes.
    bool unicodeEscape(std::string& out) {
        auto code = hex4();
        // A low surrogate cannot come first, as it has no meaning without the high one before it.
        if (!code || (*code >= 0xDC00 && *code <= 0xDFFF)) {
            return false;
        }
        // A high surrogate needs a second escape right behind it. The two join into one code
        // point: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (*code >= 0xD800 && *code <= 0xDBFF) {
            if (text_.substr(pos_, 2) != "\\u") {
                return false;
            }
            pos_ += 2;
            auto low = hex4();
            if (!low || *low < 0xDC00 || *low > 0xDFFF) {
                return false;
            }
            *code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
        }
        out += platform::Text::fromCodePoint(*code);
        return true;
    }

    void skipSpaceAndComments() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++pos_;
            } else if (text_.substr(pos_, 2) == "//") {
                // Stops at the line break without consuming it, so the branch above counts it.
                while (pos_ < text_.size() && text_[pos_] != '\n') {
                    ++pos_;
                }
            } else if (text_.substr(pos_, 2) == "/*") {
                auto end = text_.find("*/", pos_ + 2);
                std::size_t stop = end == std::string_view::npos ? text_.size() : end + 2;
                for (; pos_ < stop; ++pos_) {
                    line_ += text_[pos_] == '\n';
                }
            } else {
                return;
            }
        }
    }

    // A view, so the text must outlive the Reader.
    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
};

} // namespace

std::expected<StringsTable, StringsTable::ParseError> StringsTable::parse(std::string_view text) {
    // The UTF-8 byte order mark is not among the skipped characters and would fail as a missing
    // key.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    StringsTable table;
    Reader reader(text);
    while (!reader.atEnd()) {
        auto key = reader.quoted();
        if (!key) {
            // The line is where reading stopped: for a missing separator that is the line of the
            // next token, which may lie below the entry.
            return std::unexpected(ParseError{reader.line(), "expected a quoted key"});
        }
        if (!reader.expect('=')) {
            return std::unexpected(ParseError{reader.line(), "expected = after \"" + *key + "\""});
        }
        auto value = reader.quoted();
        if (!value) {
            return std::unexpected(ParseError{reader.line(), "expected a quoted value for \"" + *key + "\""});
        }
        if (!reader.expect(';')) {
            return std::unexpected(
                ParseError{reader.line(), "expected ; after the value of \"" + *key + "\""});
        }
        // A key that occurs twice keeps its last value.
        table.entries_.insert_or_assign(std::move(*key), std::move(*value));
    }
    return table;
}

// A missing key gives nothing, which a caller can tell from a key stored with an empty value.
std::optional<std::string> StringsTable::value(std::string_view key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        return std::nullopt;
    }
    return it->second;
}

} // namespace marlet
