/*
 * Follows a JSON object that arrives in pieces and decodes the string value of its "reply" key as
 * it grows. Pieces are first gathered in a buffer that is searched again with each delta until the
 * value's opening quote turns up. From then on the bytes go straight through a small decoder whose
 * state survives between deltas. The closing quote ends the work, and anything unexpected turns
 * the stream off until `begin` is called again.
 */
#include "ai/CodexReplyStream.hpp"

#include "platform/foundation/Json.hpp"
#include "platform/foundation/Text.hpp"

#include <cctype>
#include <set>

namespace marlet {
namespace {

using SeekKind = CodexReplyStream::Seek::Kind;

// Exactly the four whitespace characters JSON allows; `std::isspace` would also accept vertical
// tab and form feed.
bool isReplyWhitespace(char c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

// Where the string literal opened at `open` ends (its closing quote), or none before the end.
std::optional<std::size_t> stringEnd(std::string_view buffer, std::size_t open) {
    for (std::size_t i = open + 1; i < buffer.size(); ++i) {
        if (buffer[i] == '\\') {
            // The byte after a backslash is skipped, so an escaped quote does not end the literal:
            // in `"a\"b"` the quote at 3 is passed over and 5 is returned. A backslash as the last
            // byte ends the loop, and the caller waits for more.
            ++i;
        } else if (buffer[i] == '"') {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::string> decodeKey(std::string_view literal) {
    auto parsed = platform::parseJson(literal);
    if (!parsed || !parsed->is_string()) {
        return std::nullopt;
    }
    return parsed->get<std::string>();
}

} // namespace

void CodexReplyStream::begin(std::string itemID) {
    *this = CodexReplyStream{};
    itemID_ = std::move(itemID);
}

void CodexReplyStream::turnOff() {
    phase_ = Phase::off;
    seek_.clear();
}

std::optional<std::string> CodexReplyStream::feed(std::string_view itemID, std::string_view delta) {
    // Before the first `begin` there is no item, so every delta is ignored, as are those of other
    // items.
    if (!itemID_ || *itemID_ != itemID) {
        return std::nullopt;
    }
    // The text only ever grows until the stream gives up, so its size tells whether it changed.
    const std::size_t oldSize = text_.size();
    switch (phase_) {
    case Phase::done:
    case Phase::off:
        return std::nullopt;
    case Phase::seek: {
        seek_ += delta;
        const auto found = seekReply(seek_);
        if (found.kind == SeekKind::needMore && seek_.size() <= seekLimit) {
            return std::nullopt;
        }
        // One large delta can carry the buffer past the limit and still contain the value, so the
        // offset is checked as well: the value must start within the first 8192 bytes.
        if (found.kind != SeekKind::found || found.offset > seekLimit) {
            turnOff();
            return std::nullopt;
        }
        // What follows the opening quote is already part of the value and becomes the first chunk.
        // It is a copy, so `seek_` can be cleared before it is decoded.
        const std::string chunk = platform::Text::validUtf8(std::string_view(seek_).substr(found.offset));
        seek_.clear();
        phase_ = Phase::string;
        if (!decode(chunk)) {
            return std::nullopt;
        }
        break;
    }
    case Phase::string:
        if (!decode(delta)) {
            return std::nullopt;
        }
        break;
    }
    // A delta can be valid and add no text, such as the first half of an escape or just the
    // closing quote; then there is nothing new to show.
    if (text_.size() != oldSize && !text_.empty()) {
        return text_;
    }
    return std::nullopt;
}

bool CodexReplyStream::decode(std::string_view chunk) {
    // Only ASCII bytes steer the decoding; the bytes of other scalars are copied as they come.
    for (const char byte : chunk) {
        const auto c = static_cast<unsigned char>(byte);
        if (hex_) {
            // `std::isxdigit` follows the C locale, so bytes outside ASCII are refused explicitly.
            if (!std::isxdigit(c) || c >= 0x80) {
                turnOff();
                return false;
            }
            *hex_ += static_cast<char>(c);
            if (hex_->size() == 4) {
                const auto v = static_cast<std::uint32_t>(std::stoul(*hex_, nullptr, 16));
                hex_.reset();
                const bool isHigh = v >= 0xD800 && v <= 0xDBFF;
                const bool isLow = v >= 0xDC00 && v <= 0xDFFF;
                if (high_) {
                    if (!isLow) {
                        turnOff();
                        return false;
                    }
                    text_ +=
                        platform::Text::fromCodePoint((*high_ - 0xD800) * 0x400 + 0x10000 + (v - 0xDC00));
                    high_.reset();
                } else if (isHigh) {
                    high_ = v;
                } else if (isLow) {
                    turnOff();
                    return false;
                } else {
                    text_ += platform::Text::fromCodePoint(v);
                }
            }
        } else if (escaped_) {
            escaped_ = false;
            if (high_ && c != 'u') {
                turnOff();
                return false;
            }
            switch (c) {
            case '"':
            case '/':
            case '\\':
                text_ += static_cast<char>(c);
                break;
            case 'b':
                text_ += '\b';
                break;
            case 'f':
                text_ += '\f';
                break;
            case 'n':
                text_ += '\n';
                break;
            case 'r':
                text_ += '\r';
                break;
            case 't':
                text_ += '\t';
                break;
            case 'u':
                hex_.emplace();
                break;
            default:
                turnOff();
                return false;
            }
        } else if (c == '\\') {
            escaped_ = true;
        } else if (c == '"') {
            if (high_) {
                turnOff();
                return false;
            }
            // Bytes after the closing quote are left unread, and later deltas are ignored.
            phase_ = Phase::done;
            return true;
        } else if (high_ || c < 0x20) {
            // Plain text cannot follow a waiting high half, and JSON allows no raw control
            // characters inside a string.
            turnOff();
            return false;
        } else {
            text_ += static_cast<char>(c);
        }
        // Checked after every byte and counted in UTF-8 bytes, so 32000 is about 16000 Cyrillic
        // letters. The text is dropped as well, not cut short.
        if (text_.size() > textLimit) {
            turnOff();
            text_.clear();
            return false;
        }
    }
    return true;
}

// Reads the object from its start on every call and keeps no position, which stays cheap because
// the caller bounds the buffer. Running out of bytes gives `needMore`; a shape that more bytes
// cannot mend gives `impossible`. For `{"warning":"","reply":"Hi` the result is `found` with
// offset 23, the "H".
CodexReplyStream::Seek CodexReplyStream::seekReply(std::string_view buffer) {
    constexpr Seek needMore{SeekKind::needMore, 0};
    constexpr Seek impossible{SeekKind::impossible, 0};
    std::size_t i = 0;
    const auto skipWhitespace = [&] {
        while (i < buffer.size() && isReplyWhitespace(buffer[i])) {
            ++i;
        }
        return i < buffer.size();
    };
    if (!skipWhitespace()) {
        return needMore;
    }
    if (buffer[i] != '{') {
        return impossible;
    }
    ++i;
    std::set<std::string> seen;
    for (;;) {
        if (!skipWhitespace()) {
            return needMore;
        }
        if (buffer[i] != '"') {
            return impossible;
        }
        const auto keyEnd = stringEnd(buffer, i);
        if (!keyEnd) {
            return needMore;
        }
        const auto key = decodeKey(buffer.substr(i, *keyEnd + 1 - i));
        // A repeated key is refused, since it would leave open which value counts.
        if (!key || !seen.insert(*key).second) {
            return impossible;
        }
        i = *keyEnd + 1;
        if (!skipWhitespace()) {
            return needMore;
        }
        if (buffer[i] != ':') {
            return impossible;
        }
        ++i;
        if (!skipWhitespace()) {
            return needMore;
        }
        if (*key == "reply") {
            return buffer[i] == '"' ? Seek{SeekKind::found, i + 1} : impossible;
        }
        if (*key == "needs_confirmation") {
            // A bare literal has no closing mark, so it can be judged only once the comma or brace
            // after it is there; "tru" might still become "true".
            const auto end = buffer.find_first_of(",}", i);
            if (end == std::string_view::npos) {
                return needMore;
            }
            const auto value = platform::Text::trimmed(buffer.substr(i, end - i));
            if (value != "true" && value != "false") {
                return impossible;
            }
            i = end;
        } else if (*key == "output_language" || *key == "warning" || *key == "action_title") {
            if (buffer[i] != '"') {
                return impossible;
            }
            const auto valueEnd = stringEnd(buffer, i);
            if (!valueEnd) {
                return needMore;
            }
            // The decoded value is not used; this only makes sure that the skipped string is valid
            // JSON.
            if (!decodeKey(buffer.substr(i, *valueEnd + 1 - i))) {
                return impossible;
            }
            i = *valueEnd + 1;
        } else {
            return impossible;
        }
        if (!skipWhitespace()) {
            return needMore;
        }
        // A closing brace here means the object ended without a "reply", so waiting would not
        // help.
        if (buffer[i] != ',') {
            return impossible;
        }
        ++i;
    }
}

} // namespace marlet
