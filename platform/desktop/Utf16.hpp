#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The few UTF-8/UTF-16 offset conversions the stand-in's fields need to answer in UTF-16 units. Kept
// internal to the desktop until the foundation's Text type is available here.
namespace marlet::platform::utf16 {

// Number of UTF-16 code units of a UTF-8 text.
std::int64_t length(std::string_view utf8);
// The UTF-8 byte offset of a UTF-16 offset, clamped to the text; an offset inside a surrogate pair
// lands after the pair.
std::size_t byteOffset(std::string_view utf8, std::int64_t utf16Offset);
// The UTF-16 offset of a UTF-8 byte offset (which must fall on a code point boundary).
std::int64_t offsetOfByte(std::string_view utf8, std::size_t byteOffset);
// The byte offsets of the code point before / after a byte offset.
std::size_t previousCodePoint(std::string_view utf8, std::size_t byteOffset);
std::size_t nextCodePoint(std::string_view utf8, std::size_t byteOffset);
std::u16string toUtf16(std::string_view utf8);
std::string fromUtf16(std::u16string_view units);

} // namespace marlet::platform::utf16
