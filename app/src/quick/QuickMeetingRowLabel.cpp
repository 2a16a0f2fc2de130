#include "quick/QuickMeetingRowLabel.hpp"

#include "design/QuickPanelPrimitives.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"

#include <vector>

namespace marlet {

namespace ui = platform::ui;

ui::View QuickMeetingRowLabel::body() const {
    const double gs = screenLayout.geometryScale;
    const QuickPanelTypography type{screenLayout.typographyScale};
    // The rows are written in the interface language when the panel reads the meetings, again at a
    // change of language, so they are shown as they stand.
    std::vector<ui::View> lines{ui::Text::verbatim(item.title)
                                    .font(type.regular15())
                                    .foreground(w.ink6())
                                    .lineLimit(1)
                                    .accessibilityHidden()};
    if (!item.context.empty()) {
        lines.push_back(ui::Text::verbatim(item.context)
                            .font(type.regular11())
                            .foreground(w.ink7())
                            .lineLimit(2)
                            .accessibilityHidden());
    }
    if (!item.progress.empty()) {
        lines.push_back(ui::Text::verbatim(item.progress)
                            .font(type.regular11())
                            .foreground(w.ink7())
                            .lineLimit(1)
                            .accessibilityHidden());
    }
    const auto& spoken = item.accessibilityText.empty() ? item.title : item.accessibilityText;
    // The icon's inset and the lines' spacing stay as they are on every screen.
    return ui::HStack(
               {.alignment = ui::VerticalAlignment::top, .spacing = 6 * gs},
               {ui::View(ui::Image::system(item.statusIcon))
                    .font(type.regular11())
                    .foreground(w.ink7())
                    .frame(16 * gs, std::nullopt)
                    .padding(ui::EdgeInsets{.top = 2})
                    .accessibilityHidden(),
                ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 2}, std::move(lines))
                    .frame(
                        ui::FlexibleFrame{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})})
        .accessibilityLabel(spoken)
        .help(spoken);
}

} // namespace marlet
