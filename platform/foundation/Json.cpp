#include "platform/foundation/Json.hpp"

#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Text.hpp"

#include <array>

namespace marlet::platform {
namespace {

constexpr std::string_view bytesTag = "$data";

struct TooDeep {};

template <class T, class Check>
std::optional<T> member(const Json& object, std::string_view key, Check check) {
    const Json* value = jsonMember(object, key);
    if (value == nullptr || !check(*value)) {
        return std::nullopt;
    }
    return value->template get<T>();
}

const Json* memberIf(const Json& object, std::string_view key, bool (Json::*check)() const noexcept) {
    const Json* value = jsonMember(object, key);
    return value != nullptr && (value->*check)() ? value : nullptr;
}

// No value of the text lies `limit` or more containers deep: the brackets outside strings never
// stand open `limit` at a time. Text that is not JSON may pass; the parser then finds its fault.
bool nestsBelow(std::string_view text, int limit) {
    int open = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++open >= limit) {
                return false;
            }
        } else if ((c == '}' || c == ']') && open > 0) {
            --open;
        }
    }
    return true;
}

bool isJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::size_t skipSpace(std::string_view text, std::size_t at) {
    while (at < text.size() && isJsonSpace(text[at])) {
        ++at;
    }
    return at;
}

// Just past the closing quote of the string whose opening quote is at `at`; npos when it never closes.
std::size_t stringEnd(std::string_view text, std::size_t at) {
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// Where the value that starts at `at` ends: the first comma or closing bracket outside its own
// strings and brackets; npos when the text ends first.
std::size_t valueEnd(std::string_view text, std::size_t at) {
    int depth = 0;
    for (std::size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            const std::size_t end = stringEnd(text, i);
            if (end == std::string_view::npos) {
                return end;
            }
            i = end - 1;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (depth == 0) {
                return i;
            }
            --depth;
        } else if (c == ',' && depth == 0) {
            return i;
        }
    }
    return std::string_view::npos;
}

} // namespace

std::optional<JsonContainer> splitJsonContainer(std::string_view text) {
    std::size_t at = skipSpace(text, 0);
    if (at >= text.size() || (text[at] != '{' && text[at] != '[')) {
        return std::nullopt;
    }
    JsonContainer container{text[at] == '{', {}};
    const char close = container.isObject ? '}' : ']';
    auto endsHere = [&](std::size_t closing) {
        return text[closing] == close && skipSpace(text, closing + 1) == text.size();
    };
    at = skipSpace(text, at + 1);
    if (at < text.size() && text[at] == close) {
        return endsHere(at) ? std::optional(container) : std::nullopt;
    }
    for (;;) {
        JsonPart part;
        if (container.isObject) {
            const std::size_t keyEnd =
                at < text.size() && text[at] == '"' ? stringEnd(text, at) : std::string_view::npos;
            if (keyEnd == std::string_view::npos) {
                return std::nullopt;
            }
            part.key = text.substr(at, keyEnd - at);
            at = skipSpace(text, keyEnd);
            if (at >= text.size() || text[at] != ':') {
                return std::nullopt;
            }
            at = skipSpace(text, at + 1);
        }
        const std::size_t end = valueEnd(text, at);
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        part.value = text.substr(at, end - at);
        while (!part.value.empty() && isJsonSpace(part.value.back())) {
            part.value.remove_suffix(1);
        }
        if (part.value.empty()) {
            return std::nullopt;
        }
        container.parts.push_back(part);
        if (text[end] != ',') {
            return endsHere(end) ? std::optional(std::move(container)) : std::nullopt;
        }
        at = skipSpace(text, end + 1);
    }
}

std::expected<Json, JsonError> parseJson(std::string_view text) {
    auto limitDepth = [](int depth, Json::parse_event_t, Json&) {
        if (depth >= maxJsonDepth) { // the outermost value is at depth 0
            throw TooDeep{};
        }
        return true;
    };
    try {
        // The parser's per-value callback, which limits the depth, costs about as much as the parse
        // itself: text shallow enough is parsed without it, to the same value or the same error.
        if (nestsBelow(text, maxJsonDepth)) {
            return Json::parse(text);
        }
        return Json::parse(text, limitDepth);
    } catch (const Json::parse_error& error) {
        return std::unexpected(JsonError{JsonError::Kind::syntax, error.byte, error.what()});
    } catch (const TooDeep&) {
        return std::unexpected(JsonError{JsonError::Kind::tooDeep, 0,
                                         "nesting deeper than " + std::to_string(maxJsonDepth) + " levels"});
    } catch (const Json::exception& error) {
        return std::unexpected(JsonError{JsonError::Kind::syntax, 0, error.what()});
    }
}

std::string dumpJson(const Json& value, int indent) {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

namespace {

// The bytes each byte of a string takes beyond its own once dumped: a quote and a backslash get a
// backslash before them, the controls with a short escape (\n) one more byte, the other controls
// \u00XX. Every other byte is written as it is.
constexpr std::array<std::uint8_t, 256> escapeExtra = [] {
    std::array<std::uint8_t, 256> extra{};
    for (std::size_t c = 0; c < 0x20; ++c) {
        extra[c] = 5;
    }
    for (const char c : {'\b', '\t', '\n', '\f', '\r', '"', '\\'}) {
        extra[static_cast<unsigned char>(c)] = 1;
    }
    return extra;
}();

std::size_t dumpedStringLength(const std::string& text) {
    std::size_t length = text.size() + 2;
    unsigned char bits = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        length += escapeExtra[byte];
        bits |= byte;
    }
    // Bytes that are not UTF-8 are dumped as U+FFFD, which is rare enough to be written to be counted.
    if ((bits & 0x80) != 0 && !Text::isValidUtf8(text)) {
        return dumpJson(Json(text)).size();
    }
    return length;
}

// The commas between `count` parts and the brackets around them.
std::size_t bracketsAndCommas(std::size_t count) {
    return 2 + (count == 0 ? 0 : count - 1);
}

} // namespace

std::size_t dumpedJsonLength(const Json& value) {
    if (value.is_string()) {
        return dumpedStringLength(value.get_ref<const std::string&>());
    }
    if (value.is_array()) {
        std::size_t length = bracketsAndCommas(value.size());
        for (const Json& element : value) {
            length += dumpedJsonLength(element);
        }
        return length;
    }
    if (value.is_object()) {
        std::size_t length = bracketsAndCommas(value.size());
        for (const auto& [key, member] : value.get_ref<const Json::object_t&>()) {
            length += dumpedStringLength(key) + 1 + dumpedJsonLength(member);
        }
        return length;
    }
    return dumpJson(value).size(); // a number or a literal, a few bytes
}

std::optional<std::string> jsonString(const Json& object, std::string_view key) {
    return member<std::string>(object, key, [](const Json& v) { return v.is_string(); });
}

std::optional<bool> jsonBool(const Json& object, std::string_view key) {
    return member<bool>(object, key, [](const Json& v) { return v.is_boolean(); });
}

std::optional<std::int64_t> jsonInt(const Json& object, std::string_view key) {
    return member<std::int64_t>(object, key, [](const Json& v) {
        return v.is_number_integer() &&
               (!v.is_number_unsigned() || v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX));
    });
}

std::optional<double> jsonDouble(const Json& object, std::string_view key) {
    return member<double>(object, key, [](const Json& v) { return v.is_number(); });
}

const Json* jsonMember(const Json& object, std::string_view key) {
    if (!object.is_object()) {
        return nullptr;
    }
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const Json* jsonObject(const Json& object, std::string_view key) {
    return memberIf(object, key, &Json::is_object);
}

const Json* jsonArray(const Json& object, std::string_view key) {
    return memberIf(object, key, &Json::is_array);
}

Json jsonFromBytes(std::string_view bytes) {
    return Json{{bytesTag, Crypto::base64Encode(bytes)}};
}

std::optional<std::string> bytesFromJson(const Json& value) {
    if (!value.is_object() || value.size() != 1) {
        return std::nullopt;
    }
    auto text = jsonString(value, bytesTag);
    if (!text) {
        return std::nullopt;
    }
    auto bytes = Crypto::base64Decode(*text);
    return bytes ? std::optional(std::move(*bytes)) : std::nullopt;
}

} // namespace marlet::platform
