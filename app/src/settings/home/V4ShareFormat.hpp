/*
 * Ties each share card format to a raw name and a pixel size. One table serves both directions, so
 * a name produced by rawValue reads back as the same format through parseV4ShareFormat.
 */
#pragma once

#include "platform/foundation/RawValues.hpp"
#include "platform/ui/Geometry.hpp"

#include <optional>
#include <string_view>

namespace marlet {

// The picture sizes of the share card, all 1080 pixels wide.
enum class V4ShareFormat { post, square, story };

// The count 3 is part of the type, so a new format needs a larger count and a row here, as well as
// a case in pixelSize.
inline constexpr platform::RawValues<V4ShareFormat, 3> v4ShareFormatNames{{{
    {V4ShareFormat::post, "post"},
    {V4ShareFormat::square, "square"},
    {V4ShareFormat::story, "story"},
}}};

inline constexpr V4ShareFormat allV4ShareFormats[] = {V4ShareFormat::post, V4ShareFormat::square,
                                                      V4ShareFormat::story};

constexpr std::string_view rawValue(V4ShareFormat format) {
    return v4ShareFormatNames.rawValue(format);
}

constexpr std::optional<V4ShareFormat> parseV4ShareFormat(std::string_view raw) {
    return v4ShareFormatNames.parse(raw);
}

// 1080 × 1350 (4:5), 1080 × 1080 or 1080 × 1920 (9:16).
constexpr platform::ui::Size pixelSize(V4ShareFormat format) {
    switch (format) {
    case V4ShareFormat::post:
        return {1080, 1350};
    case V4ShareFormat::square:
        return {1080, 1080};
    case V4ShareFormat::story:
        return {1080, 1920};
    }
    // Reached only by a value outside the enumerators, such as a cast integer, which then gets the
    // post size.
    return {1080, 1350};
}

} // namespace marlet
