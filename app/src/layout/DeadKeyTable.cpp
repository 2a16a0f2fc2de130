#include "layout/DeadKeyTable.hpp"

#include "layout/LayoutText.hpp"
#include "layout/SystemLayouts.hpp"
#include "platform/foundation/Text.hpp"

namespace marlet {

std::optional<DeadKeyTable> DeadKeyTable::build(const platform::KeyLayout& data) {
    DeadKeyTable table;
    LayoutText::Set typable;
    std::map<std::string, std::uint16_t, std::less<>> keyCodes;
    for (const SystemLayouts::KeyPosition& position : SystemLayouts::keys) {
        keyCodes.emplace(position.label, position.keyCode);
        for (bool shift : {false, true}) {
            if (SystemLayouts::isDeadKey(position.keyCode, shift, data)) {
                table.dead.insert(Stroke{std::string(position.label), shift});
            }
            auto level = shift ? SystemLayouts::Level::shift : SystemLayouts::Level::base;
            if (auto out = SystemLayouts::output(position.keyCode, level, data)) {
                typable.insert(LayoutText::composed(*out));
            }
        }
    }
    if (table.dead.empty()) {
        return std::nullopt;
    }
    // `dead` is ordered by label, the unshifted stroke first: the first sequence found for a
    // character wins.
    for (const Stroke& deadStroke : table.dead) {
        auto code = keyCodes.find(deadStroke.key);
        if (code == keyCodes.end()) {
            continue;
        }
        for (const SystemLayouts::KeyPosition& position : SystemLayouts::keys) {
            for (bool shift : {false, true}) {
                auto out =
                    SystemLayouts::compose(code->second, deadStroke.shift, position.keyCode, shift, data);
                if (!out) {
                    continue;
                }
                std::string text = LayoutText::composed(*out);
                Sequence sequence{deadStroke, Stroke{std::string(position.label), shift}};
                table.compose.insert_or_assign(sequence, text);
                if (platform::Text::graphemeCount(text) == 1 && !typable.contains(text)) {
                    table.decompose.try_emplace(text, sequence);
                }
            }
        }
    }
    return table;
}

} // namespace marlet
