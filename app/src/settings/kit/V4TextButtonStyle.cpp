#include "settings/kit/V4TextButtonStyle.hpp"

#include "platform/ui/Font.hpp"
#include "platform/ui/Shape.hpp"

namespace marlet {

ui::View V4TextButtonStyle::operator()(const ui::View& label, bool pressed) const {
    return label.font(ui::Font::system(12.5, ui::FontWeight::medium))
        .foreground(p.acc())
        .padding(ui::EdgeInsets::horizontal(4))
        .frame(std::nullopt, 30)
        .contentShape(ui::Shape::rectangle())
        .opacity(pressed ? 0.6 : 1);
}

} // namespace marlet
