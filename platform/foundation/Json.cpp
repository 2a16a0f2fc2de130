#include "platform/foundation/Json.hpp"

#include "platform/foundation/Crypto.hpp"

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

} // namespace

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
