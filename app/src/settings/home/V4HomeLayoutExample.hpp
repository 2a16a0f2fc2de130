#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace marlet {

// A word typed in the wrong keyboard layout and the word that was meant, written in the interface
// language when the built-in layout pair covers it.
struct V4HomeLayoutExample {
    std::string typed; // what the keys gave with the other layout active
    std::string meant;
    std::string from; // the layout that was wrongly active
    std::string to;   // the language of the word meant

    // "hello" in the interface language, typed on the pair's other layout; none when that language is
    // not in the pair, the pair has no other, or the keys give nothing or the word itself.
    static std::optional<V4HomeLayoutExample> make(bool capitalized);
    // The same over a layout pair of languages, in its order.
    static std::optional<V4HomeLayoutExample> make(bool capitalized, std::span<const std::string_view> pair);
    // The interface language when the pair has it, else the pair's first language, else "en".
    static std::string pairLanguage();
    // The same for an interface language code and a pair: its first two characters, compared exactly.
    static std::string pairLanguage(std::string_view interfaceLanguage,
                                    std::span<const std::string_view> pair);

    bool operator==(const V4HomeLayoutExample&) const = default;
};

} // namespace marlet
