// The keys beside the character keys, the same in every layout; written by hand, not generated.
#include "platform/desktop/KeyLayoutTable.hpp"

#include <algorithm>
#include <array>

namespace marlet::platform::layouts {
namespace {

// clang-format off
constexpr std::array<std::uint16_t, 61> sharedKeys{
    36, 48, 51, 53,                                                       // Return, Tab, Delete, Escape
    65, 67, 69, 71, 75, 76, 78, 81, 82, 83, 84, 85, 86, 87, 88, 89, 91, 92, // the keypad
    72, 73, 74,                                                           // volume up, down and mute
    93, 94, 95, 102, 104,                  // Yen, underscore, keypad comma, Eisu and Kana
    110,                                   // the menu key
    114, 115, 116, 117, 119, 121,          // Help, Home, Page Up, Forward Delete, End, Page Down
    123, 124, 125, 126,                    // the arrows
    122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111, 105, 107, 113, 106, 64, 79, 80, 90, // F1-F20
};
// clang-format on

std::vector<std::uint16_t> gathered() {
    std::vector<std::uint16_t> codes(sharedKeys.begin(), sharedKeys.end());
    for (const KeyLayoutTable* table :
         {&usMac(), &usInternationalPC(), &ruMac(), &ruPC(), &ukrainianMac(), &ukrainianPC(), &greek(),
          &greekPolytonic(), &arabicMac(), &frenchMac(), &dvorakMac()}) {
        for (const KeyTableRow& row : table->rows) {
            codes.push_back(row.keyCode);
        }
    }
    std::ranges::sort(codes);
    const auto [first, last] = std::ranges::unique(codes);
    codes.erase(first, last);
    return codes;
}

} // namespace

const std::vector<std::uint16_t>& keyCodes() {
    static const std::vector<std::uint16_t> codes = gathered();
    return codes;
}

std::optional<int> digitOf(std::uint16_t keyCode) {
    constexpr std::array<std::uint16_t, 10> keypad{82, 83, 84, 85, 86, 87, 88, 89, 91, 92}; // 0 to 9
    if (const auto found = std::ranges::find(keypad, keyCode); found != keypad.end()) {
        return static_cast<int>(found - keypad.begin());
    }
    for (const KeyTableRow& row : usMac().rows) {
        const std::string_view text = row.levels[0].text;
        if (row.keyCode == keyCode && text.size() == 1 && text[0] >= '0' && text[0] <= '9') {
            return text[0] - '0';
        }
    }
    return std::nullopt;
}

bool sendsKeyCode(std::int64_t keyCode) {
    return keyCode >= 0 && keyCode <= 0xFFFF &&
           std::ranges::binary_search(keyCodes(), static_cast<std::uint16_t>(keyCode));
}

} // namespace marlet::platform::layouts
