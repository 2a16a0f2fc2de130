/*
 * Writes a JSON value as compact text by walking it recursively, with strings and object keys
 * going through the same escaping. The first value that a body cannot hold stops the walk, and the
 * text written so far is thrown away, so a caller gets a whole body or none.
 */
#include "feedback/FeedbackJsonEncoder.hpp"

#include "platform/foundation/Text.hpp"

#include <utility>

namespace marlet::FeedbackJsonEncoder {
namespace {

bool writeString(const std::string& text, std::string& out) {
    // Checked before the first byte is written, because bytes from 0x80 up are copied unchanged
    // below.
    if (!platform::Text::isValidUtf8(text)) {
        return false;
    }
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '/':
            out += "\\/";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative
            // and be taken for a control character. The byte 0x1F gives the digits "1" and "f".
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += hex[static_cast<unsigned char>(c) >> 4];
                out += hex[static_cast<unsigned char>(c) & 0x0F];
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return true;
}

bool write(const platform::Json& value, std::string& out) {
    if (value.is_string()) {
        return writeString(value.get_ref<const std::string&>(), out);
    }
    if (value.is_object()) {
        // The object's map keeps its keys in ascending byte order.
        out += '{';
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            // exchange returns the old value, so the first member gets no comma and every later
            // one does.
            if (!std::exchange(first, false)) {
                out += ',';
            }
            if (!writeString(key, out)) {
                return false;
            }
            out += ':';
            if (!write(member, out)) {
                return false;
            }
        }
        out += '}';
        return true;
    }
    // A float is refused even when its value is whole, such as 2.0.
    if (value.is_array() || value.is_number_float()) {
        return false; // a body holds neither
    }
    // A null gets here too and is written as null.
    out += value.dump(); // whole numbers, booleans
    return true;
}

} // namespace

std::optional<std::string> encoded(const platform::Json& value) {
    std::string out;
    if (!write(value, out)) {
        return std::nullopt;
    }
    return out;
}

} // namespace marlet::FeedbackJsonEncoder
