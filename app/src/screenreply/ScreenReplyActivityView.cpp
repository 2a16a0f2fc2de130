/*
 * Builds the activity card as one row of fixed size. It keeps no data of its own: body() reads the
 * published state that ScreenReplyActivity changes, and a press of the button goes to the given
 * cancel function. The state pointer is not checked for null, so it must be set and outlive the
 * card.
 */
#include "screenreply/ScreenReplyActivityView.hpp"

#include "common/Localization.hpp"
#include "design/F.hpp"
#include "design/Water.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Hosting.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Spinner.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "screenreply/ScreenReplyActivity.hpp"

namespace marlet {

ui::View ScreenReplyActivityView::body() const {
    const Water water = Water::current(ui::Hosting::current().systemColorScheme());
    ScreenReplyActivityState& s = *state;
    std::vector<ui::View> row;
    if (s.reduceMotion.get()) {
        row.push_back(ui::Image::system("sparkles")
                          .foreground(water.accent())
                          .accessibilityIdentifier("activity-card-still"));
    } else {
        row.push_back(ui::Spinner()
                          .foreground(water.accent())
                          .frame(16, 16)
                          .accessibilityIdentifier("activity-card-spinner"));
    }
    const auto& title = s.title.get();
    // A title set by the holder wins over the phase label. The layout priority gives this single
    // line its width before the rest of the row.
    row.push_back(ui::Text(InterfaceText::written([&] {
                      return title ? title->resolved() : ScreenReplyActivityPhaseTitle(s.phase.get());
                  }))
                      .font(F::system12())
                      .foreground(water.ink())
                      .lineLimit(1)
                      .layoutPriority(1));
    row.push_back(ui::Spacer(0));
    // The first number shown is 3; digits of equal width keep the text from shifting as it counts.
    if (s.elapsed.get() > 2) {
        row.push_back(ui::Text(InterfaceText(TableText{"reply.activity.elapsed", "%1$d с"},
                                             {static_cast<std::int64_t>(s.elapsed.get())}))
                          .font(F::system11())
                          .monospacedDigits()
                          .foreground(water.ink2()));
    }
    if (s.canCancel.get()) {
        row.push_back(
            ui::Button(ui::Image::system("xmark").font(F::system12()).foreground(water.ink2()).frame(24, 24),
                       cancel)
                .help(Localization::string("result.cancel", "Отмена"))
                .accessibilityIdentifier("activity-card-cancel"));
    }
    const auto corner = ui::Shape::roundedRectangle(10, ui::CornerStyle::continuous);
    // The padding lies inside the 300-point frame, leaving 278 for the row. The backdrop comes
    // before the clip so that its corners are cut too, and the border ignores clicks so that the
    // cancel button under it gets them.
    return ui::HStack({.spacing = 9}, std::move(row))
        .padding(ui::EdgeInsets::horizontal(11))
        .frame(300, 40)
        .background(water.backdrop(1))
        .clipShape(corner)
        .overlay(corner.stroke(water.fill(), {.lineWidth = 0.7}).allowsHitTesting(false));
}

} // namespace marlet
