#include "quick/QuickPanelView.hpp"

#include "platform/ui/Alignment.hpp"

namespace marlet {

platform::ui::View QuickPanelView::body() const {
    return platform::ui::View().frame(layout.cardWidthFor(style, notchW), bandH);
}

platform::ui::View quickPanelPinnedContainer(platform::ui::View content, DropPlacement placement) {
    using platform::ui::Alignment;
    const Alignment corner = placement == DropPlacement::top           ? Alignment::topLeading()
                             : placement == DropPlacement::bottomRight ? Alignment::bottomTrailing()
                                                                       : Alignment::bottomLeading();
    return content.frame(platform::ui::FlexibleFrame{
        .maxWidth = platform::ui::infinity, .maxHeight = platform::ui::infinity, .alignment = corner});
}

} // namespace marlet
