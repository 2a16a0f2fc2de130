#include "platform/foundation/Json.hpp"

#include <openssl/evp.h>

namespace marlet::platform {
namespace {

constexpr std::string_view bytesTag = "$data";

struct TooDeep {};

std::string base64Encode(std::string_view bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    for (char c : text) {
        bool valid = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                     c == '/' || c == '=';
        if (!valid) {
            return std::nullopt;
        }
    }
    std::string out(text.size() / 4 * 3 + 1, '\0');
    int written =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (written < 0) {
        return std::nullopt;
    }
    // The decoder counts the padding as zero bytes.
    std::size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
    out.resize(static_cast<std::size_t>(written) - padding);
    return out;
}

template <class T, class Check>
std::optional<T> member(const Json& object, std::string_view key, Check check) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    auto it = object.find(key);
    if (it == object.end() || !check(*it)) {
        return std::nullopt;
    }
    return it->template get<T>();
}

const Json* memberIf(const Json& object, std::string_view key, bool (Json::*check)() const noexcept) {
    if (!object.is_object()) {
        return nullptr;
    }
    auto it = object.find(key);
    return it != object.end() && ((*it).*check)() ? &*it : nullptr;
}

} // namespace

std::expected<Json, JsonError> parseJson(std::string_view text) {
    auto limitDepth = [](int depth, Json::parse_event_t, Json&) {
        if (depth > maxJsonDepth) {
            throw TooDeep{};
        }
        return true;
    };
    try {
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

const Json* jsonObject(const Json& object, std::string_view key) {
    return memberIf(object, key, &Json::is_object);
}

const Json* jsonArray(const Json& object, std::string_view key) {
    return memberIf(object, key, &Json::is_array);
}

Json jsonFromBytes(std::string_view bytes) {
    return Json{{bytesTag, base64Encode(bytes)}};
}

std::optional<std::string> bytesFromJson(const Json& value) {
    if (!value.is_object() || value.size() != 1) {
        return std::nullopt;
    }
    auto text = jsonString(value, bytesTag);
    return text ? base64Decode(*text) : std::nullopt;
}

} // namespace marlet::platform
