#include "settings/keys/V4KeyboardMap.hpp"

#include "common/V4Text.hpp"
#include "design/V4Font.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/keys/V4UnitRow.hpp"

#include <array>
#include <string_view>

namespace marlet {
namespace {

constexpr double keySpacing = 5;
constexpr ui::Color edge = ui::Color::hex(0x10232C);

ui::Shape keyShape() {
    return ui::Shape::roundedRectangle(6, ui::CornerStyle::continuous);
}

ui::View blankKey(bool dark) {
    ui::LinearGradient fill{dark ? ui::Gradient::colors({ui::Color::hex(0x263036), ui::Color::hex(0x1C2429)})
                                 : ui::Gradient::colors({ui::Color::white(), ui::Color::hex(0xF4F7F8)})};
    return keyShape()
        .fill(fill)
        .overlay(keyShape().strokeBorder(dark ? ui::Color::white().opacity(0.05) : edge.opacity(0.12),
                                         {.lineWidth = 0.5}))
        .shadow(dark ? ui::Color::hex(0x04080B) : edge.opacity(0.10), 0, 0, 1.5);
}

// The first two matches side by side, a white line between them when there are two.
ui::View hotKey(const std::vector<const V4KeyboardMap::Entry*>& matches) {
    std::vector<ui::View> bands{ui::Shape::rectangle().fill(matches[0]->color)};
    if (matches.size() >= 2) {
        bands.push_back(ui::Shape::rectangle().fill(ui::Color::white().opacity(0.7)).frame(1, std::nullopt));
        bands.push_back(ui::Shape::rectangle().fill(matches[1]->color));
    }
    return ui::HStack({.spacing = 0}, std::move(bands))
        .clipShape(keyShape())
        .overlay(keyShape().strokeBorder(ui::Color::black().opacity(0.10), {.lineWidth = 0.5}))
        .shadow(ui::Color::black().opacity(0.18), 0, 0, 1.5)
        .shadow(matches[0]->color.opacity(0.33), 8, 0, 6);
}

std::string tooltip(const std::vector<const V4KeyboardMap::Entry*>& matches) {
    std::string text;
    for (const auto* entry : matches) {
        if (!text.empty()) {
            text += " · ";
        }
        text += entry->name;
        if (entry->key.doublePress) {
            text += V4Text(" — twice").resolved();
        }
    }
    return text;
}

ui::View label(std::string_view text, V4Font::Style style, ui::Color color) {
    return V4Font::styled(ui::Text::verbatim(std::string(text)), style).foreground(color); // a key's glyph
}

class Board {
public:
    explicit Board(const V4KeyboardMap& map) : map_(map) {}

    ui::View modifier(std::string_view symbol, std::string_view side, double units) const {
        std::vector<const V4KeyboardMap::Entry*> matches;
        for (const auto& entry : map_.hot) {
            if (entry.key.symbol == symbol && entry.key.side == side) {
                matches.push_back(&entry);
            }
        }
        const bool hot = !matches.empty();
        ui::View cell = ui::ZStack(ui::Alignment::center(),
                                   {hot ? hotKey(matches) : blankKey(map_.p.dark),
                                    label(symbol, {.size = 13}, hot ? ui::Color::white() : map_.p.ter())})
                            .frame({.maxWidth = ui::infinity,
                                    .minHeight = V4UnitRow::height,
                                    .maxHeight = V4UnitRow::height});
        if (hot) {
            cell = cell.help(tooltip(matches));
        }
        return V4Units{units}(cell);
    }

    ui::View letter(std::string_view letter) const {
        return ui::ZStack(ui::Alignment::center(),
                          {blankKey(map_.p.dark), label(letter, {.size = 12}, map_.p.ter())})
            .frame({.maxWidth = ui::infinity, .minHeight = V4UnitRow::height, .maxHeight = V4UnitRow::height})
            .opacity(0.55);
    }

    ui::View spaceBar() const {
        return V4Units{5.5}(blankKey(map_.p.dark)
                                .frame({.maxWidth = ui::infinity,
                                        .minHeight = V4UnitRow::height,
                                        .maxHeight = V4UnitRow::height}));
    }

    ui::View arrow(std::string_view glyph) const {
        ui::Shape shape = ui::Shape::roundedRectangle(4, ui::CornerStyle::continuous);
        bool dark = map_.p.dark;
        return label(glyph, {.size = 12, .lineHeight = 1}, map_.p.ter())
            .frame({.maxWidth = ui::infinity, .maxHeight = ui::infinity})
            .background(
                shape.fill(dark ? ui::Color::hex(0x232C31) : ui::Color::white())
                    .overlay(shape.strokeBorder(dark ? ui::Color::white().opacity(0.05) : edge.opacity(0.12),
                                                {.lineWidth = 0.5})));
    }

    ui::View arrows() const {
        ui::View column = ui::VStack({.spacing = 2}, {arrow("▲"), arrow("▼")})
                              .frame({.maxWidth = ui::infinity, .maxHeight = ui::infinity});
        return V4Units{3}(ui::HStack({.spacing = 3}, {arrow("◀"), column, arrow("▶")})
                              .frame(std::nullopt, V4UnitRow::height));
    }

    ui::View shiftRow() const {
        std::vector<ui::View> keys{modifier("⇧", "l", 2.25)};
        for (std::string_view letterKey : {"z", "x", "c", "v", "b", "n", "m", ",", ".", "/"}) {
            keys.push_back(letter(letterKey));
        }
        keys.push_back(modifier("⇧", "r", 2.75));
        return row(std::move(keys));
    }

    ui::View modifierRow() const {
        return row({modifier("fn", "", 1), modifier("⌃", "l", 1), modifier("⌥", "l", 1),
                    modifier("⌘", "l", 1.25), spaceBar(), modifier("⌘", "r", 1.25), modifier("⌥", "r", 1),
                    arrows()});
    }

private:
    static ui::View row(std::vector<ui::View> keys) {
        return ui::CustomLayout(V4UnitRow{keySpacing}, std::move(keys));
    }

    const V4KeyboardMap& map_;
};

} // namespace

ui::View V4KeyboardMap::body() const {
    Board board(*this);
    ui::LinearGradient fill{
        p.dark ? ui::Gradient::colors({ui::Color::black().opacity(0.25), ui::Color::black().opacity(0.40)})
               : ui::Gradient::colors({edge.opacity(0.06), edge.opacity(0.10)})};
    return ui::VStack({.spacing = keySpacing}, {board.shiftRow(), board.modifierRow()})
        .padding(8)
        .background(ui::Shape::roundedRectangle(14, ui::CornerStyle::continuous).fill(fill))
        .padding(14)
        .layoutDirection(ui::LayoutDirection::leftToRight);
}

} // namespace marlet
