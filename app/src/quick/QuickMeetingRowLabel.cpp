#include "quick/QuickMeetingRowLabel.hpp"

#include "design/QuickPanelPrimitives.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"

namespace marlet {

namespace ui = platform::ui;

ui::View QuickMeetingRowLabel::body() const {
    const QuickPanelTypography type{screenLayout.typographyScale};
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 2 * screenLayout.geometryScale},
                      {ui::Text(item.title).font(type.medium14()).foreground(w.ink5()).lineLimit(1),
                       ui::Text(item.detail).font(type.regular12()).foreground(w.ink7()).lineLimit(1)});
}

} // namespace marlet
