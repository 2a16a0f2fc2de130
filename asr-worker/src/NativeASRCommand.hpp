#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace marlet::NativeASRCommand {

using Json = nlohmann::json;

// The string value of `key`, when it is a string.
std::optional<std::string> string(const Json& command, const char* key);
// An integer field: a number (not a boolean), finite, not negative, without fraction, below 2^63.
std::optional<std::int64_t> integer(const Json& command, const char* key);
// The integer part of a number field (fraction dropped), when it fits 64 bits.
std::optional<std::int64_t> integerPart(const Json& command, const char* key);
// Whether `path` is present as an absolute path.
bool isAbsolute(const std::optional<std::string>& path);

// The PCM bytes of 16-bit mono audio as float samples (value / 32768).
std::vector<float> samples(std::string_view pcm);
// Milliseconds rounded to hundredths, halves away from zero.
double roundedMilliseconds(double milliseconds);

} // namespace marlet::NativeASRCommand
