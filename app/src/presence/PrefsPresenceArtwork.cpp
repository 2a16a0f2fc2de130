/*
 * Turns a presence choice into a view: PrefsPresenceArtwork asks for the registered icon or for a
 * picture name, and PrefsArtworkImage loads that name when its body is built.
 */
#include "presence/PrefsPresenceArtwork.hpp"

#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "presence/MarletPreviewArtwork.hpp"

namespace marlet {

namespace ui = platform::ui;

ui::View PrefsArtworkImage::body() const {
    const auto pixels = MarletPreviewArtwork::image(name);
    if (!pixels) {
        return ui::Shape::rectangle().fill(ui::Color::clear()).accessibilityHidden();
    }
    return ui::Image::bitmap(pixels, name, MarletPreviewArtwork::pixelsPerPoint)
        .scaledToFit()
        .accessibilityHidden();
}

ui::View PrefsPresenceArtwork::body() const {
    if (placement == PresenceStyle::barIcon) {
        const auto icon = MarletPreviewArtwork::barIcon();
        // Null before the shell registers its maker, or when the maker returns none; both give an
        // empty view.
        return icon ? ui::View(ui::Image::bitmap(icon, "bar-icon").scaledToFit()) : ui::View();
    }
    const auto name = MarletPreviewArtwork::presenceImageName(style == AppOrbStyle::water, placement, dark);
    return name ? ui::View(PrefsArtworkImage{*name}) : ui::View();
}

} // namespace marlet
