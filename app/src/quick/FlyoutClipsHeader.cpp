/*
 * Builds the header above the clip list: the title, a plain paste button and an optional history
 * link, on one line or two as the width allows. clipsHeader makes the button once through
 * plainPasteButton and places it in both layouts. The button checks the pasteboard's types when
 * drawn, which decides whether it is enabled and how its hint reads. PlainPasteHover turns pointer
 * movement into a delayed hint bubble, with a shared counter that cancels outdated waits.
 */
#include "clipboard/ClipboardMenuPolicy.hpp"
#include "common/Localization.hpp"
#include "common/V4Text.hpp"
#include "design/QuickPanelPrimitives.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CustomLayout.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "quick/FlyoutView.hpp"
#include "quick/QuickPanelController.hpp"

namespace marlet {

namespace ui = platform::ui;

namespace {

// Serves both the accessibility hint and the visible bubble, so the two give the same reason when
// the button is disabled.
std::string plainPasteHint(bool available) {
    return available ? V4Text("Paste the current clipboard text without fonts, colors or other formatting.")
                           .resolved()
                     : Localization::string("clipboard.plainUnavailable", "В буфере нет доступного текста");
}

// The width is fixed at 220 and the height follows the wrapped text. The bubble ignores the
// pointer; otherwise it could take the hover from the button under it and hide itself.
ui::View plainPasteBubble(const InterfaceText& text, const Water& w, const QuickPanelTypography& type) {
    const auto shape = ui::Shape::roundedRectangle(8, ui::CornerStyle::continuous);
    return ui::Text(text)
        .font(type.regular12())
        .foreground(w.ink6())
        .frame({.minWidth = 220, .maxWidth = 220, .alignment = ui::Alignment::leading()})
        .fixedSize(false, true)
        .padding(8)
        .background(w.sheetBackdrop(true))
        .clipShape(shape)
        .overlay(shape.stroke(w.fill(), {.lineWidth = 0.5}))
        .offset(0, 30)
        .allowsHitTesting(false)
        .accessibilityIdentifier("clips.plainPaste.hint");
}

// Copied by value into the hover callback. The copies still work together, because turn points to
// one shared count.
struct PlainPasteHover {
    ui::State<bool> hovered;
    ui::State<bool> showHint;
    // Counts the pointer's comings and goings, so a wait that outlived its hover does nothing.
    std::shared_ptr<int> turn;

    void changed(bool inside) const {
        hovered.set(inside);
        // Entering and leaving both hide the bubble at once, so each new hover waits the full
        // delay.
        showHint.set(false);
        // Entering makes the count 1 and leaving makes it 2, so the first wait finds 2 where it
        // holds 1 and shows nothing. Entering again gives 3, and only that wait can show the
        // bubble.
        const int mine = ++*turn;
        if (!inside) {
            return;
        }
        // The wait holds the count weakly: if the header's state has gone by then, lock gives null
        // and nothing is shown.
        platform::DispatchQueue::main().asyncAfter(FlyoutView::plainPasteHintDelay,
                                                   [showHint = showHint, turn = std::weak_ptr(turn), mine] {
                                                       const auto now = turn.lock();
                                                       if (now && *now == mine) {
                                                           showHint.set(true);
                                                       }
                                                   });
    }
};

ui::View plainPasteButton(const FlyoutView& flyout, ui::Context& context, const Water& w,
                          const QuickPanelTypography& type) {
    const double s = flyout.screenLayout.geometryScale;
    const PlainPasteHover hover{context.state(false), context.state(false),
                                context.state(std::make_shared<int>(0)).get()};
    // Read each time the header is drawn: the pasteboard changes without telling the panel.
    const bool available =
        ClipboardMenuPolicy::plainTextAvailable(platform::Desktop::current().pasteboard().types());
    std::vector<ui::View> label{ui::Text(V4Text("Plain paste"))};
    // The digit is only drawn here, and only while the clips show number shortcuts too; this
    // function binds no key.
    if (flyout.clipboardNumberShortcuts) {
        label.push_back(
            ui::Text::verbatim("0").monospacedDigits().foreground(w.ink7()).accessibilityIdentifier(
                "clips.plainPaste.key"));
    }
    const auto capsule = ui::Shape::capsule(ui::CornerStyle::continuous);
    // Only this inner button is disabled. The hover is attached to the view around it, since the
    // bubble also has to explain why plain paste is unavailable.
    auto button =
        ui::Button(
            ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 5 * s}, std::move(label))
                .font(type.medium13())
                .foreground(w.ink5())
                .lineLimit(1)
                .fixedSize()
                .padding({.top = 4 * s, .leading = 9 * s, .bottom = 4 * s, .trailing = 9 * s})
                .frame({.minHeight = 28 * s})
                .background(capsule.fill(w.hairline()))
                .overlay(capsule.stroke(w.wash(), {.lineWidth = 0.5})),
            [controller = flyout.controller, paste = flyout.plainPaste] {
                // The panel is told to close before the paste handler runs; either one may be
                // unset without stopping the other.
                if (controller) {
                    controller->close("plain clipboard paste");
                }
                if (paste) {
                    paste();
                }
            })
            .disabled(!available)
            .accessibilityHint(plainPasteHint(available))
            .accessibilityIdentifier("clips.plainPaste");
    // The overlay stays in place while the bubble comes and goes, so the hover keeps its view.
    return ui::View(button)
        .onHover([hover](bool inside) { hover.changed(inside); })
        .overlay(hover.showHint.get()
                     ? plainPasteBubble(
                           InterfaceText::written([available] { return plainPasteHint(available); }), w, type)
                     : ui::View(),
                 ui::Alignment::topLeading());
}

} // namespace

namespace FlyoutViewParts {

ui::View clipsHeader(const FlyoutView& flyout, ui::Context& context) {
    const Water w = Water::current(context.environment().colorScheme);
    const QuickPanelTypography type{flyout.screenLayout.typographyScale};
    const double s = flyout.screenLayout.geometryScale;
    // A lambda because each of the two layouts needs its own title, sized differently: fixed on
    // one line, free to shrink on two.
    auto title = [&] {
        return ui::Text(InterfaceText::written([&] {
                   return FlyoutView::title(QuickPanelState::FlyoutKind::clips, *flyout.state);
               }))
            .font(type.semibold16())
            .foreground(w.ink5())
            .lineLimit(1)
            .layoutPriority(1)
            .accessibilityIdentifier("flyout.title");
    };
    // Without an action the link becomes an empty view, so the layouts need no separate case.
    auto history = [&]() -> ui::View {
        if (!flyout.clipboardHistoryAction) {
            return ui::View();
        }
        return ui::Button(linkLabel(V4Text("History"), "chevron.right", flyout, context),
                          flyout.clipboardHistoryAction)
            .accessibilityIdentifier("clips.history");
    };
    // Built once for both layouts, so they share one hover state and one count.
    const ui::View paste = plainPasteButton(flyout, context, w, type);
    // The negative padding lets the capsule, at least 28 high at scale 1, count as 8 less, so it
    // does not make the title line taller. Title and link keep their full size, so a narrow panel
    // makes this line fail to fit instead of cutting them short.
    const ui::View oneLine =
        ui::HStack({.alignment = ui::VerticalAlignment::firstTextBaseline, .spacing = 8 * s},
                   {title().fixedSize(), paste.padding(ui::EdgeInsets::vertical(-4 * s)), ui::Spacer(8 * s),
                    history().fixedSize()});
    const ui::View twoLines = ui::VStack(
        {.alignment = ui::HorizontalAlignment::leading, .spacing = 6 * s},
        {ui::HStack({.alignment = ui::VerticalAlignment::firstTextBaseline}, {title(), ui::Spacer(8 * s), history()}),
         paste});
    // The first candidate that fits wins, so the one-line form has to come first. Only the width
    // is compared.
    return ui::ViewThatFits({oneLine, twoLines}, ui::Axis::horizontal).accessibilityIdentifier("clips.header");
}

} // namespace FlyoutViewParts

} // namespace marlet
