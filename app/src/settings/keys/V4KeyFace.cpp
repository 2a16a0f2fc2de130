#include "settings/keys/V4KeyFace.hpp"

#include "design/V4Font.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"

namespace marlet {
namespace {

ui::Alignment sideAlignment(const std::string& side) {
    return side == "l"   ? ui::Alignment::leading()
           : side == "r" ? ui::Alignment::trailing()
                         : ui::Alignment::center();
}

ui::View modifierContent(const V4Key& key, const std::string& word, bool dark) {
    const ui::Alignment along = sideAlignment(key.side);
    return ui::VStack({.spacing = 0},
                      {V4Font::styled(ui::Text::verbatim(key.symbol),
                                      {.size = 14, .weight = ui::FontWeight::medium, .lineHeight = 1})
                           .frame({.maxWidth = ui::infinity, .alignment = along}),
                       ui::Spacer(0),
                       V4Font::styled(
                           ui::Text::verbatim(word), // as printed on the key
                           {.size = 12, .weight = ui::FontWeight::medium, .lineHeight = 1, .tracking = 0.01})
                           .foreground(dark ? ui::Color::hex(0x8D9DA3) : ui::Color::hex(0x6B7A80))
                           .frame({.maxWidth = ui::infinity, .alignment = along})})
        .padding({6, 9, 6, 9});
}

ui::View plainContent(const V4Key& key) {
    return V4Font::styled(ui::Text::verbatim(key.symbol), {.size = 14, .weight = ui::FontWeight::medium})
        .lineLimit(1)
        .fixedSize(true, false)
        .padding(ui::EdgeInsets::horizontal(10));
}

} // namespace

ui::View V4KeyFace::cap(bool dark) {
    const ui::Color edge = ui::Color::hex(0x10232C);
    ui::Shape shape = ui::Shape::roundedRectangle(8, ui::CornerStyle::continuous);
    ui::LinearGradient fill{dark ? ui::Gradient::colors({ui::Color::hex(0x2B353B), ui::Color::hex(0x1C2429)})
                                 : ui::Gradient::colors({ui::Color::white(), ui::Color::hex(0xF3F6F7)})};
    ui::View face = shape.fill(fill).overlay(
        shape.strokeBorder(dark ? ui::Color::white().opacity(0.07) : edge.opacity(0.16), {.lineWidth = 0.5}));
    return dark ? face.shadow(ui::Color::hex(0x04080B), 0, 0, 1.5)
                      .shadow(ui::Color::black().opacity(0.35), 7, 0, 6)
                : face.shadow(edge.opacity(0.14), 0, 0, 1.5).shadow(edge.opacity(0.07), 5, 0, 4);
}

ui::View V4KeyFace::body() const {
    const std::optional<std::string> word = key.modifierName();
    ui::View content =
        word ? modifierContent(key, *word, p.dark).frame(modifierWidth, std::nullopt) : plainContent(key);
    return content.foreground(p.dark ? ui::Color::hex(0xE9EFF1) : ui::Color::hex(0x1D2B31))
        .frame({.minWidth = minimumWidth, .minHeight = height, .maxHeight = height})
        .background(cap(p.dark));
}

} // namespace marlet
