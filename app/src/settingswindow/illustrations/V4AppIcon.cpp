#include "settingswindow/illustrations/V4AppIcon.hpp"

#include "design/V4Font.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Bitmap.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/PictureFiles.hpp"
#include "platform/ui/Shape.hpp"

#include <memory>

namespace marlet {

std::string V4AppIcon::initials(std::string_view name) {
    const std::vector<std::string> characters = platform::Text::graphemes(name);
    std::string first;
    for (std::size_t i = 0; i < std::min<std::size_t>(2, characters.size()); ++i) {
        first += characters[i];
    }
    return first;
}

ui::View V4AppIcon::body() const {
    const ui::Shape square = ui::Shape::roundedRectangle(5, ui::CornerStyle::continuous);
    // Read here, so that a file that is no image (a bundle's folder, a broken or foreign file) shows
    // the initials as no icon does, instead of an empty square.
    const std::shared_ptr<const ui::Bitmap> picture = icon ? ui::PictureFiles::read(*icon) : nullptr;
    ui::View face =
        picture ? ui::View(ui::Image::bitmap(picture, *icon, 1).resizable())
                : ui::View(square.fill(ui::Color::hex(0x6B7280)))
                      .overlay(V4Font::styled(ui::Text::verbatim(initials(name)),
                                              {.size = 12, .weight = ui::FontWeight::bold, .lineHeight = 1})
                                   .foreground(ui::Color::white()));
    return face.frame(side, side).clipShape(square);
}

} // namespace marlet
