#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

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

// A whole number that fits `T`; anything else (a fraction, a sign, a value too large) is refused
// rather than converted.
template <typename T = std::uint32_t> T wholeNumber(const nlohmann::json& json) {
    if (!json.is_number_unsigned() || json.get<std::uint64_t>() > std::numeric_limits<T>::max()) {
        throw LoadError("expected a whole number, found " + json.dump());
    }
    return static_cast<T>(json.get<std::uint64_t>());
}

// A field that may be missing or null.
template <typename T> T optionalField(const nlohmann::json& json, const char* key, T fallback) {
    if (!json.contains(key) || json[key].is_null()) {
        return fallback;
    }
    return json[key].get<T>();
}

// The components of a "Sequence": each read by `Component::fromJson`, null entries skipped.
template <typename Component>
std::vector<std::unique_ptr<Component>> componentList(const nlohmann::json& json, const char* key) {
    std::vector<std::unique_ptr<Component>> components;
    for (const auto& entry : json.at(key)) {
        if (auto component = Component::fromJson(entry)) {
            components.push_back(std::move(component));
        }
    }
    return components;
}

} // namespace marlet::tokenization
