/*
 * Reads an XML property list in one forward pass by recursive descent. A Reader serves a single
 * parse: document() skips the prolog, checks the plist tag and asks element() for the one root
 * value, and value() chooses by tag name, with dictionary() and array() calling back for their
 * contents. The methods share one cursor, at_, and each begins where the last one stopped, so the
 * order of calls is part of the grammar. A failure comes back as nullopt through every level, with
 * no attempt to recover.
 */
#include "platform/foundation/PropertyList.hpp"

#include <charconv>
#include <string>

namespace marlet::platform::PropertyList {
namespace {

// The root value has depth 0 and the deepest accepted value depth 64. The limit bounds the
// recursion, so deeply nested input is refused instead of using up the call stack.
constexpr int maxDepth = 64;

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::optional<Json> document() {
        skipProlog();
        auto open = tag();
        if (!open || open->name != "plist" || open->closing || open->empty) {
            return std::nullopt;
        }
        auto value = element(0);
        skipSpace();
        auto close = tag();
        // The root value is tested here together with the closing tag, so a failed value ends in
        // nullopt whatever the tag read after it was.
        if (!value || !close || close->name != "plist" || !close->closing) {
            return std::nullopt;
        }
        skipSpace();
        // Anything but blanks after the closing plist tag makes the whole document fail.
        return at_ == text_.size() ? value : std::nullopt;
    }

private:
    struct Tag {
        std::string name;
        bool closing = false;
        bool empty = false; // "<true/>"
    };

    void skipSpace() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
            ++at_;
        }
    }

    // Moves the cursor just behind the next `end`. When there is none the cursor stays put, and
    // skipProlog() relies on that to stop.
    bool skipPast(std::string_view end) {
        auto found = text_.find(end, at_);
        if (found == std::string_view::npos) {
            return false;
        }
        at_ = found + end.size();
        return true;
    }

    // The XML declaration, the document type and comments before the root.
    void skipProlog() {
        for (;;) {
            skipSpace();
            std::string_view rest = text_.substr(at_);
            // The condition is true when the loop must stop: nothing is left to skip, or a
            // construct is not terminated. In the second case the cursor still stands on it, and
            // document() then fails because tag() finds no plist tag there. "<!--" is tested
            // before "<!" because a comment may contain ">".
            if (rest.starts_with("<?")     ? !skipPast("?>")
                : rest.starts_with("<!--") ? !skipPast("-->")
                : rest.starts_with("<!")   ? !skipPast(">")
                                           : true) {
                return;
            }
        }
    }

    // Reads the next tag, passing over blanks and comments first, and leaves the cursor just
    // behind its ">". Text in front of the tag gives nullopt, so stray characters between elements
    // are refused.
    std::optional<Tag> tag() {
        skipSpace();
        while (text_.substr(at_).starts_with("<!--")) {
            if (!skipPast("-->")) {
                return std::nullopt;
            }
            skipSpace();
        }
        if (at_ >= text_.size() || text_[at_] != '<') {
            return std::nullopt;
        }
        auto end = text_.find('>', at_);
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        std::string_view inside = text_.substr(at_ + 1, end - at_ - 1);
        at_ = end + 1;
        Tag tag;
        tag.closing = inside.starts_with('/');
        tag.empty = inside.ends_with('/');
        // Cuts off the slashes, then ends the name at the first blank, which drops attributes:
        // `plist version="1.0"` gives "plist", and "true /" gives "true" with empty set.
        inside =
            inside.substr(tag.closing ? 1 : 0, inside.size() - (tag.closing ? 1 : 0) - (tag.empty ? 1 : 0));
        tag.name = std::string(inside.substr(0, inside.find_first_of(" \t\r\n")));
        return tag;
    }

    // The text up to the closing tag of `name`, with its entities decoded.
    std::optional<std::string> text(std::string_view name) {
        // The closing tag must match to the letter, without blanks inside it. The content begins
        // right at the cursor, so its leading and trailing blanks are kept.
        std::string closing = "</" + std::string(name) + ">";
        auto end = text_.find(closing, at_);
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        auto decoded = decode(text_.substr(at_, end - at_));
        at_ = end + closing.size();
        return decoded;
    }

    static std::optional<std::string> decode(std::string_view raw) {
        std::string out;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            // A "<" inside the content means a nested element or comment, which a text element may
            // not hold here.
            if (raw[i] == '<') {
                return std::nullopt;
            }
            if (raw[i] != '&') {
                out += raw[i];
                continue;
            }
            auto semicolon = raw.find(';', i);
            if (semicolon == std::string_view::npos) {
                return std::nullopt;
            }
            std::string_view entity = raw.substr(i + 1, semicolon - i - 1);
            // Each entity is decoded once and its result is not scanned again, so "&amp;lt;"
            // becomes "&lt;" and not "<".
            if (auto character = entityText(entity)) {
                out += *character;
            } else {
                return std::nullopt;
            }
            // Continues behind the entity: in "a&amp;b" the "&" is at 1 and the semicolon at 5, so
            // the loop goes on with "b" at 6.
            i = semicolon;
        }
        return out;
    }

    static std::optional<std::string> entityText(std::string_view entity) {
        if (entity == "amp") {
            return "&";
        }
        if (entity == "lt") {
            return "<";
        }
        if (entity == "gt") {
            return ">";
        }
        if (entity == "quot") {
            return "\"";
        }
        if (entity == "apos") {
            return "'";
        }
        if (!entity.starts_with('#')) {
            return std::nullopt;
        }
        // The size test covers a lone "#", whose digits are then empty and fail in from_chars.
        bool hex = entity.size() > 1 && (entity[1] == 'x' || entity[1] == 'X');
        std::string_view digits = entity.substr(hex ? 2 : 1);
        std::uint32_t code = 0;
        auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
        // Refuses overflow, trailing characters as in "12z", and codes above the Unicode range.
        // "#x41" passes as 0x41, the letter A.
        if (error != std::errc() || end != digits.data() + digits.size() || code > 0x10FFFF) {
            return std::nullopt;
        }
        return utf8(code);
    }

    // Encodes one code point in one to four bytes; entityText() has already capped it at 0x10FFFF.
    // For 0xE9, the top bits give 0xC0 | 3 = 0xC3 and the low six give 0x80 | 0x29 = 0xA9.
    static std::string utf8(std::uint32_t code) {
        std::string out;
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        return out;
    }

    // Reads a tag and its value, for the root and for dictionary members. array() calls value()
    // directly, since it has already read the tag to see whether the array ends.
    std::optional<Json> element(int depth) {
        auto open = tag();
        if (!open || open->closing || depth > maxDepth) {
            return std::nullopt;
        }
        return value(*open, depth);
    }

    // Expects the opening tag to be consumed already, and on success leaves the cursor behind the
    // whole element.
    std::optional<Json> value(const Tag& open, int depth) {
        const std::string& name = open.name;
        if (name == "true" || name == "false") {
            // Both "<true/>" and "<true></true>" are accepted.
            if (!open.empty && !closes(name)) {
                return std::nullopt;
            }
            return Json(name == "true");
        }
        if (name == "dict") {
            return open.empty ? std::optional(Json::object()) : dictionary(depth);
        }
        if (name == "array") {
            return open.empty ? std::optional(Json::array()) : array(depth);
        }
        if (name == "string" || name == "date" || name == "data") {
            if (open.empty) {
                return Json("");
            }
            auto content = text(name);
            return content ? std::optional(Json(*content)) : std::nullopt;
        }
        // An empty number element has no value to give, so it falls through to the refusal below.
        if ((name == "integer" || name == "real") && !open.empty) {
            return number(name);
        }
        return std::nullopt;
    }

    bool closes(std::string_view name) {
        auto close = tag();
        return close && close->closing && close->name == name;
    }

    std::optional<Json> number(const std::string& name) {
        auto content = text(name);
        if (!content) {
            return std::nullopt;
        }
        const char* first = content->data();
        const char* last = first + content->size();
        if (name == "integer") {
            std::int64_t integer = 0;
            // from_chars skips no blanks and takes no plus sign, so " 5" and "+5" are refused, as
            // are "5x" and values beyond 64 bits.
            auto [end, error] = std::from_chars(first, last, integer);
            return error == std::errc() && end == last ? std::optional(Json(integer)) : std::nullopt;
        }
        double real = 0;
        auto [end, error] = std::from_chars(first, last, real);
        return error == std::errc() && end == last ? std::optional(Json(real)) : std::nullopt;
    }

    std::optional<Json> dictionary(int depth) {
        Json object = Json::object();
        for (;;) {
            auto next = tag();
            if (!next) {
                return std::nullopt;
            }
            if (next->closing) {
                return next->name == "dict" ? std::optional(object) : std::nullopt;
            }
            if (next->name != "key" || next->empty) {
                return std::nullopt;
            }
            // A key must be followed directly by its value; a closing tag in that place makes
            // element() fail.
            auto key = text("key");
            auto member = key ? element(depth + 1) : std::nullopt;
            if (!member) {
                return std::nullopt;
            }
            // When a key occurs twice, the later value replaces the earlier one.
            object[*key] = std::move(*member);
        }
    }

    std::optional<Json> array(int depth) {
        Json items = Json::array();
        for (;;) {
            auto next = tag();
            if (!next) {
                return std::nullopt;
            }
            if (next->closing) {
                return next->name == "array" ? std::optional(items) : std::nullopt;
            }
            // Same limit as in element(), tested here because that method is bypassed.
            auto item = depth < maxDepth ? value(*next, depth + 1) : std::nullopt;
            if (!item) {
                return std::nullopt;
            }
            items.push_back(std::move(*item));
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

} // namespace

std::optional<Json> parse(std::string_view xml) {
    return Reader(xml).document();
}

} // namespace marlet::platform::PropertyList
