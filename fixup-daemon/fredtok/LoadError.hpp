#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace marlet::tokenization {

// Thrown while a tokenizer file is read; caught where loading starts, never outside this library.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The "type" of a component, which must be a string.
inline std::string componentType(const nlohmann::json& json) {
    if (!json.is_object() || !json.contains("type") || !json["type"].is_string()) {
        throw LoadError("component without a type");
    }
    return json["type"].get<std::string>();
}

[[noreturn]] inline void unsupported(const std::string& kind, const std::string& type) {
    throw LoadError("unsupported " + kind + " type " + type);
}

// A field that may be missing or null.
template <typename T> T optionalField(const nlohmann::json& json, const char* key, T fallback) {
    if (!json.contains(key) || json[key].is_null()) {
        return fallback;
    }
    return json[key].get<T>();
}

} // namespace marlet::tokenization
