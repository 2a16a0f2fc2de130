// The imitated controls the scenes light up: chips, the quick-actions badge, layout chips, a pop-up
// menu and a received mail's header.
#include "design/F.hpp"
#include "design/V4Font.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/home/V4HomeCopy.hpp"
#include "settings/scenes/V4SceneKit.hpp"

namespace marlet {

// The highlight runs from 0 to 1 and is laid as tint over both the control's fill and its border.
// The label can't be blended the same way, so it switches to white past the middle: with a fade of
// 0.2 s that is just after 0.1 s, and at exactly 0.5 it is still in ink.
ui::View V4SceneKit::chip(const InterfaceText& label, double highlight, double size, double vertical,
                          double horizontal) const {
    return V4Font::styled(ui::Text(label), {.size = size, .weight = ui::FontWeight::semibold})
        .foreground(highlight > 0.5 ? ui::Color::white() : p.ink())
        .lineLimit(1)
        .padding({vertical, horizontal, vertical, horizontal})
        .background(V4SceneKit::rounded(7)
                        .fill(p.ctl())
                        .overlay(V4SceneKit::rounded(7).strokeBorder(p.ctlLine(), {.lineWidth = 0.5}))
                        .overlay(V4SceneKit::rounded(7).fill(tint.opacity(highlight))))
        .fixedSize();
}

// The shadow is set after the background, so it belongs to the whole 24 point disc and not to the
// symbol alone.
ui::View V4SceneKit::sparklesBadge() const {
    return ui::Image::system("sparkles")
        .font(F::system(11, ui::FontWeight::semibold))
        .foreground(ui::Color::white())
        .frame(24, 24)
        .background(ui::Shape::circle().fill(
            ui::LinearGradient{ui::Gradient::colors({tint, tint.opacity(0.7)}), ui::UnitPoint::topLeading(),
                               ui::UnitPoint::bottomTrailing()}))
        .shadow(tint.opacity(0.4), 4, 0, 3);
}

// Lit more softly than a chip: at 1 the tint covers the fill at 0.22 and the border at 0.7, and at
// 0.5 at 0.11 and 0.35. With so faint a fill the label goes from pale to full ink instead of to
// white. The tinted border is drawn last, over the neutral one, which remains when the highlight
// is 0.
ui::View V4SceneKit::layoutChip(const std::string& code, double highlight) const {
    return ui::HStack({.spacing = 5},
                      {V4Font::styled(
                           ui::Text(InterfaceText::written([&] { return V4HomeCopy::languageBadge(code); })),
                           {.size = 11, .weight = ui::FontWeight::bold}),
                       V4Font::styled(
                           ui::Text(InterfaceText::written([&] { return V4HomeCopy::languageName(code); })),
                           {.size = 11, .weight = ui::FontWeight::semibold})})
        .lineLimit(1)
        .foreground(highlight > 0.5 ? p.ink() : p.ter())
        .padding({5, 9, 5, 9})
        .background(ui::ZStack(
            {V4SceneKit::rounded(7).fill(p.fill()),
             V4SceneKit::rounded(7).fill(tint.opacity(highlight * 0.22)),
             V4SceneKit::rounded(7).strokeBorder(p.line(), {.lineWidth = 0.5}),
             V4SceneKit::rounded(7).strokeBorder(tint.opacity(highlight * 0.7), {.lineWidth = 1})}))
        .fixedSize();
}

// A fixed panel 170 points wide, of which the rows get 162 after the padding of 4 on either side.
// Each item brings its own light, so the caller decides which one looks chosen.
ui::View V4SceneKit::buttonMenu(const std::vector<MenuItem>& items) const {
    std::vector<ui::View> rows;
    for (std::size_t offset = 0; offset < items.size(); ++offset) {
        const MenuItem& item = items[offset];
        // Each row is stretched before its background is set, so the light fills the whole row and
        // not just the words. The position serves as its identity, which lets two items have the
        // same title, but the order should hold from frame to frame.
        rows.push_back(V4Font::styled(ui::Text(item.title), {.size = 11.5})
                           .foreground(item.lit > 0.5 ? ui::Color::white() : p.sec())
                           .lineLimit(1)
                           .padding({4, 9, 4, 9})
                           .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
                           .background(V4SceneKit::rounded(6).fill(tint.opacity(item.lit)))
                           .id(static_cast<std::int64_t>(offset)));
    }
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, std::move(rows))
        .padding(4)
        .frame(170, std::nullopt)
        .background(V4SceneKit::rounded(9).fill(p.pop()).overlay(
            V4SceneKit::rounded(9).strokeBorder(p.ctlLine(), {.lineWidth = 0.5})))
        .shadow(ui::Color::black().opacity(0.2), 9, 0, 8);
}

// Takes no progress value: the received mail stands still throughout the scene, its sender in a
// paler colour above the text. The block fills the width so that the reply below lines up with its
// left edge.
ui::View V4SceneKit::mailBlock(const InterfaceText& from, const InterfaceText& body) const {
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 1},
                      {V4Font::styled(ui::Text(from), {.size = 10.5, .weight = ui::FontWeight::semibold})
                           .foreground(p.ter()),
                       V4Font::styled(ui::Text(body), {.size = 11.5, .lineHeight = 1.45})
                           .foreground(p.sec())
                           .fixedSize(false, true)})
        .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()});
}

} // namespace marlet
