#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform {

// JSON values. Objects keep their keys sorted, so what we write is stable from run to run.
using Json = nlohmann::json;

// Why a text is not JSON we accept, and where (byte offset) the parser gave up.
struct JsonError {
    enum class Kind { syntax, tooDeep };

    Kind kind = Kind::syntax;
    std::size_t offset = 0;
    std::string message;
};

// Nesting deeper than this is refused: everything that walks a parsed value recurses.
inline constexpr int maxJsonDepth = 256;

// Parses a complete JSON text; never throws.
std::expected<Json, JsonError> parseJson(std::string_view text);

// One top-level part of an object or array text, as written: a member's key (quotes included; empty
// for an array's element) and its value.
struct JsonPart {
    std::string_view key;
    std::string_view value;
};
struct JsonContainer {
    bool isObject = false;
    std::vector<JsonPart> parts;
};
// The top-level parts of an object or array text, found by its brackets, commas and strings alone,
// so that each part is parsed on its own and one that does not parse (a string with a byte that is
// not UTF-8, say) costs only itself. Absent when the text is not one object or array as a whole
// (truncated, a member without its colon, anything after the end).
std::optional<JsonContainer> splitJsonContainer(std::string_view text);

// Compact (indent < 0) or indented text. Invalid UTF-8 in strings becomes U+FFFD rather than an
// exception, so writing never fails.
std::string dumpJson(const Json& value, int indent = -1);
// The length of `dumpJson(value)` (compact), counted without writing the text.
std::size_t dumpedJsonLength(const Json& value);

// Members of an object by type; absent when `object` is not an object, the key is missing or its
// value has another type.
std::optional<std::string> jsonString(const Json& object, std::string_view key);
std::optional<bool> jsonBool(const Json& object, std::string_view key);
std::optional<std::int64_t> jsonInt(const Json& object, std::string_view key); // integers only
std::optional<double> jsonDouble(const Json& object, std::string_view key);    // any number
const Json* jsonMember(const Json& object, std::string_view key);              // of any type
const Json* jsonObject(const Json& object, std::string_view key);
const Json* jsonArray(const Json& object, std::string_view key);

// Bytes inside JSON files, as {"$data": "<base64>"}.
Json jsonFromBytes(std::string_view bytes);
// The bytes of a value made by jsonFromBytes; absent for anything else or bad base64.
std::optional<std::string> bytesFromJson(const Json& value);

} // namespace marlet::platform
