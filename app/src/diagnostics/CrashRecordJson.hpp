#pragma once

#include "platform/foundation/Json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Strict reading of the crash diagnostic documents: a required key must be there with its type, an
// optional key may be absent or null, and anything else makes the document unreadable.
namespace marlet::CrashRecordJson {

// A field read from an object: `ok` false when the document is unreadable.
template <class T> struct Field {
    bool ok = false;
    std::optional<T> value;
};

inline Field<std::string> optionalString(const platform::Json& object, std::string_view key) {
    const auto* value = platform::jsonMember(object, key);
    if (value == nullptr || value->is_null()) {
        return {true, std::nullopt};
    }
    if (!value->is_string()) {
        return {};
    }
    return {true, value->get<std::string>()};
}

inline Field<std::int64_t> optionalInteger(const platform::Json& object, std::string_view key) {
    const auto* value = platform::jsonMember(object, key);
    if (value == nullptr || value->is_null()) {
        return {true, std::nullopt};
    }
    if (!value->is_number_integer()) {
        return {};
    }
    return {true, value->get<std::int64_t>()};
}

inline Field<double> optionalNumber(const platform::Json& object, std::string_view key) {
    const auto* value = platform::jsonMember(object, key);
    if (value == nullptr || value->is_null()) {
        return {true, std::nullopt};
    }
    if (!value->is_number()) {
        return {};
    }
    return {true, value->get<double>()};
}

inline std::optional<std::string> requiredString(const platform::Json& object, std::string_view key) {
    const auto* value = platform::jsonMember(object, key);
    return value != nullptr && value->is_string() ? std::optional(value->get<std::string>()) : std::nullopt;
}

inline std::optional<std::int64_t> requiredInteger(const platform::Json& object, std::string_view key) {
    const auto* value = platform::jsonMember(object, key);
    return value != nullptr && value->is_number_integer() ? std::optional(value->get<std::int64_t>())
                                                          : std::nullopt;
}

inline std::optional<double> requiredNumber(const platform::Json& object, std::string_view key) {
    const auto* value = platform::jsonMember(object, key);
    return value != nullptr && value->is_number() ? std::optional(value->get<double>()) : std::nullopt;
}

} // namespace marlet::CrashRecordJson
