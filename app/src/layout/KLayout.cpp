#include "layout/KLayout.hpp"

namespace marlet {

KLayout KLayout::make(std::string language, std::string name, Level base, Level shift) {
    KLayout map{std::move(language), std::move(name), std::move(base), std::move(shift), {}};
    for (bool shifted : {false, true}) {
        for (const auto& [label, character] : shifted ? map.shift : map.base) {
            map.reverse.try_emplace(LayoutText::composed(character), Key{label, shifted});
        }
    }
    return map;
}

std::optional<KLayout::Key> KLayout::keyFor(std::string_view character) const {
    auto it = reverse.find(LayoutText::composed(character));
    return it == reverse.end() ? std::nullopt : std::optional(it->second);
}

std::optional<std::string> KLayout::character(const Key& key) const {
    const Level& level = key.shifted ? shift : base;
    auto it = level.find(key.label);
    return it == level.end() ? std::nullopt : std::optional(it->second);
}

} // namespace marlet
