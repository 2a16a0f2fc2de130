/*
 * Lays out the credits sheet as one column: header, line, scrolling list, line, footer. body()
 * turns each notice into a card and puts the list between the fixed parts, while colours come from
 * the one palette the view holds. Closing goes through the environment's dismiss action, which
 * only the header needs. Nothing is stored between builds.
 */
#include "settingswindow/notices/ThirdPartyNoticesView.hpp"

#include "common/Localization.hpp"
#include "design/F.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"

namespace marlet {
namespace {

// The strings arrive already translated, so they are shown verbatim. The text gives way in width
// but keeps its full height, so a long line wraps instead of being cut off.
ui::View text(std::string value, const ui::Font& font, ui::Color color) {
    return ui::Text::verbatim(std::move(value)).font(font).foreground(color).fixedSize(false, true);
}

} // namespace

ui::View ThirdPartyNoticesView::body(ui::Context& context) const {
    std::vector<ui::View> cards;
    for (const ThirdPartyNotice& notice : ThirdPartyNotice::all()) {
        // The name serves as the card's identity in the list, which relies on names being unique.
        cards.push_back(card(notice).id(ui::Id(notice.name)));
    }
    ui::View list =
        ui::ScrollView({.showsIndicators = true}, ui::VStack({.spacing = 10}, std::move(cards)).padding(20));
    ui::View footer =
        text(Localization::string("licenses.footer", "Названия принадлежат их владельцам. Условия "
                                                     "указаны для версий, включённых в эту сборку."),
             F::system11(), w.ink3())
            .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
            .padding({14, 24, 14, 24});
    // The sheet paints its own background, since behind it lies the dimmed settings window.
    const ui::Color backdrop = w.dark ? ui::Color::hex(0x070F17) : ui::Color::hex(0xF0F6F8);
    // A card of its own over the dimmed window, as the window's other sheets are.
    const ui::Shape face = ui::Shape::roundedRectangle(18, ui::CornerStyle::continuous);
    // The outer size is fixed, so the list gets the height that header, lines and footer leave,
    // and scrolls within it. The order of the modifiers matters: the shadow comes after the clip,
    // which would otherwise cut it off at the card's edge. The border lies over the whole card and
    // so must let clicks through to the close button and the list.
    return ui::VStack({.spacing = 0}, {header(context.environment()), rule(), list, rule(), footer})
        .frame(size.width, size.height)
        .background(backdrop)
        .clipShape(face)
        .overlay(face.strokeBorder(w.wash(), {.lineWidth = 0.5}).allowsHitTesting(false))
        .shadow(ui::Color::black().opacity(0.3), 30, 0, 24)
        .accessibilityIdentifier("settings-notices");
}

ui::View ThirdPartyNoticesView::header(const ui::Environment& environment) const {
    ui::View titles = ui::VStack(
        {.alignment = ui::HorizontalAlignment::leading, .spacing = 3},
        {text(Localization::string("licenses.title", "Лицензии сторонних компонентов"), V4Type::bold22(),
              w.ink()),
         text(Localization::string("licenses.subtitle", "Компоненты и модели, которые использует Marlet."),
              F::system12(), w.ink3())});
    // The 30 by 30 frame comes before the background, so the circle fills that square and not just
    // the small cross.
    ui::View mark = ui::Image::system("xmark")
                        .font(F::semibold13())
                        .foreground(w.ink3())
                        .frame(30, 30)
                        .background(ui::Shape::circle().fill(w.hairline()))
                        .overlay(ui::Shape::circle().stroke(w.wash(), {.lineWidth = 1}));
    // Copied out, so the button's action does not hold on to the environment reference, which is
    // only lent for this build.
    auto dismiss = environment.dismissAction;
    ui::View close = ui::Button(std::move(mark),
                                [dismiss] {
                                    // The action may be missing altogether, or be present but
                                    // empty; in both cases a click or Escape does nothing.
                                    if (dismiss && *dismiss) {
                                        (*dismiss)();
                                    }
                                })
                         .keyboardShortcut(platform::KeyCode::escape)
                         .accessibilityLabel(Localization::string("licenses.close", "Закрыть"))
                         .accessibilityIdentifier("settings-notices-close");
    // The spacer takes up the free width and so pushes the close button to the trailing edge.
    return ui::HStack({.spacing = 12}, {titles, ui::Spacer(0), close}).padding({20, 24, 20, 24});
}

// Only the height is set, at one point; the width is left to the column around it.
ui::View ThirdPartyNoticesView::rule() const {
    return ui::Shape::rectangle().fill(w.wash()).frame(std::nullopt, 1);
}

// The details take the width the licence leaves. The licence keeps its natural size, so a long
// name or author wraps beside it rather than squeezing it.
ui::View ThirdPartyNoticesView::card(const ThirdPartyNotice& notice) const {
    ui::View details =
        ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 4},
                   {text(notice.name, F::semibold13(), w.ink()), text(notice.author, F::system12(), w.ink3()),
                    text(ThirdPartyNotice::localizedPurpose(notice.purpose), F::system11(), w.ink2())})
            .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()});
    ui::View license = ui::Text::verbatim(notice.license)
                           .font(F::system(13, ui::FontWeight::semibold))
                           .foreground(w.accent())
                           .fixedSize();
    const ui::Shape face = ui::Shape::roundedRectangle(12, ui::CornerStyle::continuous);
    // Aligned at the top, so the licence stays level with the name when the details run over
    // several lines.
    return ui::HStack({.alignment = ui::VerticalAlignment::top, .spacing = 18}, {details, license})
        .padding(14)
        .background(face.fill(w.hairline()))
        .overlay(face.stroke(w.wash(), {.lineWidth = 1}));
}

} // namespace marlet
