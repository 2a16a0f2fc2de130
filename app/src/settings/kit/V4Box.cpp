/*
 * Stacks rows without gaps, draws a line on the top edge of each row after the first, and puts the
 * stack on a rounded card.
 */
#include "settings/kit/V4Box.hpp"

#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/kit/V4RoundedChrome.hpp"

namespace marlet {

ui::View V4RowStack::body() const {
    std::vector<ui::View> placed;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i == 0) {
            placed.push_back(rows[i]);
            continue;
        }
        ui::View separator = ui::Shape::rectangle()
                                 .fill(p.line())
                                 .frame(std::nullopt, p.dark ? 0.5 : 1)
                                 .padding({.leading = 18})
                                 .allowsHitTesting(false);
        // As an overlay the line adds no height: three rows of 40 points still make 120.
        placed.push_back(rows[i].overlay(separator, ui::Alignment::topLeading()));
    }
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, placed);
}

ui::View V4Box::body() const {
    return v4RoundedChrome(V4RowStack{p, rows}, p, std::nullopt, 16)
        .clipShape(ui::Shape::roundedRectangle(16, ui::CornerStyle::continuous));
}

} // namespace marlet
