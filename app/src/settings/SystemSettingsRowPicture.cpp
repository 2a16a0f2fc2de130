/*
 * Draws a still imitation of a system settings row out of plain shapes and text. The row is built
 * from the inside out: switch, ring, icon and name, then the card with its background, outline and
 * colour scheme. The finished card is hidden from accessibility and wrapped in a container that
 * speaks for it.
 */
#include "settings/SystemSettingsRowPicture.hpp"

#include "accessibility/PrivacyPermission.hpp"
#include "common/AppIdentity.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "settings/OrbLogo.hpp"

namespace marlet {
namespace {

namespace ui = platform::ui;

// The system's mini switch, off; a picture, not a control.
ui::View offSwitch() {
    // The knob is 13 points with 1 point of padding on each side, which fills the 15-point height;
    // leading alignment puts it at the off end.
    return ui::ZStack(ui::Alignment::leading(), {ui::Shape::capsule().fill(ui::Color::adaptive(
                                                     ui::Color::hex(0xE3E3E6), ui::Color::hex(0x48484C))),
                                                 ui::Shape::circle()
                                                     .fill(ui::Color::white())
                                                     .shadow(ui::Color::black().opacity(0.25), 0.5, 0, 0.5)
                                                     .frame(13, 13)
                                                     .padding(ui::EdgeInsets::all(1))})
        .frame(26, 15);
}

ui::View appIcon(const std::optional<ui::Image>& icon) {
    if (icon) {
        return icon->resizable().frame(20, 20);
    }
    // Reached only when the caller gave no icon. Each of the three sources is framed at 20 by 20,
    // so the row's layout is the same whichever is used.
    if (const auto file = platform::Desktop::current().application().iconFile()) {
        return ui::Image::file(file->string()).resizable().frame(20, 20);
    }
    // A build without an icon file shows the app's own mark.
    return ui::View(OrbLogo{20, false}).frame(20, 20);
}

} // namespace

ui::View SystemSettingsRowPicture::body() const {
    const std::string name = AppIdentity::current().name;
    // The padding grows the 26 by 15 switch to 32 by 21 before the overlay, so the 2-point ring
    // runs round the switch and not over its edge.
    ui::View toggle = offSwitch()
                          .padding(ui::EdgeInsets::all(3))
                          .overlay(ui::Shape::capsule().strokeBorder(ring, {.lineWidth = 2}))
                          .shadow(ring.opacity(0.45), 6);
    // The content is held at 52 - 12 = 40 points, and the 6 points of padding above and below
    // bring it back to `height`.
    ui::View row =
        ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 8},
                   {appIcon(icon),
                    ui::Text::verbatim(name).font(ui::Font::system(13)).foreground(ui::Color::label()),
                    ui::Spacer(8), std::move(toggle)})
            .padding(ui::EdgeInsets::horizontal(14))
            .frame({.maxWidth = ui::infinity, .minHeight = height - 12, .maxHeight = height - 12})
            .padding(ui::EdgeInsets::vertical(6));
    const ui::Shape outline = ui::Shape::roundedRectangle(10, ui::CornerStyle::continuous);
    // The colour scheme is applied outside the background and the outline, so that their adaptive
    // colours follow `dark` along with those of the text and the switch.
    ui::View picture = row.frame(std::nullopt, height)
                           .background(ui::Color::windowBackground())
                           .clipShape(outline)
                           .overlay(outline.strokeBorder(ui::Color::separator(), {.lineWidth = 0.8}))
                           .colorScheme(dark ? ui::ColorScheme::dark : ui::ColorScheme::light)
                           .accessibilityHidden();
    // The label sits on the outer stack because the picture inside it is hidden from
    // accessibility.
    return ui::ZStack({std::move(picture)})
        .accessibilityLabel(PrivacyPermission(PrivacyPermission::Kind::accessibility).settingsPath() + ": " +
                            name);
}

} // namespace marlet
