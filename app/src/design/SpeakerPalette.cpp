/*
 * Maps a speaker index to a colour through constant tables indexed by palette, scheme and slot.
 * The overload without a palette uses the process-wide choice, which is read from the settings on
 * first use and then kept; the overload with a palette touches no shared state. Writing and
 * parsing palette names share one list of pairs.
 */
#include "design/SpeakerPalette.hpp"

#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/RawValues.hpp"
#include "platform/runtime/Platform.hpp"

#include <array>
#include <cstdint>
#include <mutex>

namespace marlet::SpeakerPalettes {
namespace {

constexpr platform::RawValues<SpeakerPalette, 3> names{{{
    {SpeakerPalette::lab, "lab"},
    {SpeakerPalette::even, "even"},
    {SpeakerPalette::soft, "soft"},
}}};

using Table = std::array<std::uint32_t, colorCount>;

// Light and dark tables of each palette, in the order of the enumeration.
constexpr std::array<std::array<Table, 2>, 3> tables{{
    {{{0x2F6FB8, 0x7A4FB0, 0xB8456A, 0x4F8A2C, 0x8A7410, 0x1F7F96, 0x8A5A3C, 0x6C7A1C},
      {0x8FB8F0, 0xC7A0E8, 0xE894A8, 0xA8D08D, 0xE3CC78, 0x7FD0E0, 0xD3A98C, 0xB9C97A}}},
    {{{0x255EA2, 0x913A61, 0x7D5600, 0x6E4895, 0x246F2C, 0x963F1F, 0x5C6500, 0x675B4F},
      {0x96C7FF, 0xFBA8C7, 0xE3BF72, 0xD4B3FB, 0x99D69A, 0xFFAD90, 0xC2CC7C, 0xCFC2B3}}},
    {{{0x365C8C, 0x82445D, 0x72560F, 0x674D83, 0x37683A, 0x854832, 0x59601D, 0x64594C},
      {0xACCDF8, 0xF1B8CD, 0xE0C896, 0xD5C0F0, 0xAFD7AF, 0xF4BCA9, 0xC9D19C, 0xD5C8B9}}},
}};

struct Current {
    std::once_flag once;
    SpeakerPalette palette = SpeakerPalette::even;
};

} // namespace

std::string_view rawValue(SpeakerPalette palette) {
    return names.rawValue(palette);
}

std::optional<SpeakerPalette> parse(std::string_view raw) {
    return names.parse(raw);
}

SpeakerPalette current() {
    Current& current = platform::Platform::current().shared<Current>();
    // Threads that arrive together wait here until the first has stored the palette, so the read
    // after it needs no lock. A missing or unrecognised setting gives `even`, and a later change
    // of the setting does not alter the stored value.
    std::call_once(current.once, [&] {
        auto raw = platform::Defaults::standard().string(key);
        current.palette = raw ? parse(*raw).value_or(SpeakerPalette::even) : SpeakerPalette::even;
    });
    return current.palette;
}

ui::Color color(long long speaker, bool dark) {
    return color(current(), speaker, dark);
}

ui::Color color(SpeakerPalette palette, long long speaker, bool dark) {
    // The remainder takes the sign of the index, so it is lifted and reduced again: -3 gives -3,
    // then 5, then 5; 10 gives 2, then 10, then 2.
    long long slot = ((speaker % colorCount) + colorCount) % colorCount;
    const Table& table = tables[static_cast<std::size_t>(palette)][dark ? 1 : 0];
    return ui::Color::hex(table[static_cast<std::size_t>(slot)]);
}

} // namespace marlet::SpeakerPalettes
