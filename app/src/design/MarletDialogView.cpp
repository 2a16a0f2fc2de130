/*
 * Builds the view tree of one dialog from its specification, top to bottom, leaving out blocks
 * that have nothing to show. The body gathers the colours for the current scheme into one Look,
 * and the helpers take that and the view. Buttons, links and the close mark are drawn shapes with
 * a native control laid over them; the drawing is hidden from accessibility and the control does
 * the answering. Edits go into the shared values, and answers go out through `choose` with an
 * action id.
 */
#include "design/MarletDialogView.hpp"

#include "common/V4Text.hpp"
#include "design/F.hpp"
#include "design/MarletCloseIcon.hpp"
#include "design/MarletDialogControls.hpp"
#include "design/MarletDialogPrimaryButton.hpp"
#include "design/MarletDialogProgressBar.hpp"
#include "design/V4Font.hpp"
#include "design/Water.hpp"
#include "platform/ui/CustomLayout.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"

#include <algorithm>

namespace marlet {
namespace {

using ui::View;

// The colours of one body pass, made there from a single palette so that the blocks of a dialog
// match.
struct Look {
    Water water;
    V4Palette palette;
};

View bodyText(const InterfaceText& text, ui::Color color) {
    return V4Font::styled(ui::Text(text), {.size = 13}).foreground(color);
}

// Stretches the text over the full width, so that short and long paragraphs start at the same
// leading edge.
View paragraph(const InterfaceText& text, const Look& look) {
    return bodyText(text, look.water.ink())
        .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()});
}

View notesBlock(const MarletDialogSpecification& s, const Look& look) {
    std::vector<View> rows;
    for (const InterfaceText& note : s.notes) {
        // Aligning on the first baseline keeps the bullet beside the first line of a note that
        // wraps. The bullet is decoration, so accessibility skips it.
        rows.push_back(
            ui::HStack({.alignment = ui::VerticalAlignment::firstTextBaseline, .spacing = 7},
                       {bodyText(InterfaceText::verbatim("•"), look.water.ink2()).accessibilityHidden(),
                        paragraph(note, look)}));
    }
    // After paragraphs the 2 points add to the 8 of the enclosing stack, which sets the notes off
    // by 10; with no paragraphs before them nothing is added.
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 5}, rows)
        .padding({.top = s.paragraphs.empty() ? 0.0 : 2.0});
}

View textBlock(const MarletDialogSpecification& s, double limit, const Look& look) {
    // Built by a lambda because the same content is needed twice below, once plain and once inside
    // the scroll view.
    auto content = [&] {
        std::vector<View> parts;
        for (const InterfaceText& text : s.paragraphs) {
            parts.push_back(paragraph(text, look));
        }
        if (!s.notes.empty()) {
            parts.push_back(notesBlock(s, look));
        }
        return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 8}, parts)
            .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()});
    };
    // The plain text is the first candidate, and the scrolling one, exactly `limit` high, takes
    // over when it does not fit. The top padding lies outside the limit, so with 560 the whole
    // block can reach 570.
    return ui::ViewThatFits({content(), ui::ScrollView(content()).frame(std::nullopt, limit)},
                            ui::Axis::vertical)
        .frame({.maxHeight = limit})
        .padding({.top = 10});
}

// Lays out badge, title and close mark along their top edges, so a title of several lines grows
// downwards while the other two stay in the corners. The title takes the width left over, which
// pushes the close mark to the trailing edge.
View header(const MarletDialogView& d, const Look& look) {
    const MarletMaterialPalette& material = look.water.material;
    View badge =
        ui::Shape::roundedRectangle(6, ui::CornerStyle::continuous)
            .fill(ui::LinearGradient{ui::Gradient::colors({material.brand.begin(), material.brand.end()}),
                                     ui::UnitPoint::topLeading(), ui::UnitPoint::bottomTrailing()})
            .frame(22, 22)
            .overlay(ui::Image::system(d.dialog.symbol)
                         .font(F::system(11, ui::FontWeight::medium))
                         .foreground(ui::Color::white()))
            .accessibilityHidden();
    View title = V4Font::styled(ui::Text(d.dialog.title), {.size = MarletDialogMetrics::titleSize,
                                                           .weight = ui::FontWeight::semibold,
                                                           .lineHeight = 1.25})
                     .foreground(look.water.ink())
                     .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
                     .accessibilityHeader();
    // The mark answers with the dialog's cancel action, the same id as Escape. The handler
    // captures copies of the callback and the id, so it does not depend on this view value staying
    // alive.
    View close = View(MarletCloseIcon{22, look.water.ink2(), look.water.fill()})
                     .accessibilityHidden()
                     .overlay(MarletDialogNativeAction{
                         "marlet-dialog-close", V4Text("Close").resolved(),
                         [choose = d.choose, cancel = d.dialog.cancelAction] { choose(cancel); }});
    return ui::HStack({.alignment = ui::VerticalAlignment::top, .spacing = 10}, {badge, title, close});
}

// Shows the input controls in the order of the fields. Each starts from its field's own value and
// reports later edits through a callback; the shared pointer captured there keeps the values alive
// as long as the control holds the callback.
View fieldsBlock(const MarletDialogView& d, const Look& look) {
    std::vector<View> rows;
    for (const MarletDialogField& field : d.dialog.fields) {
        if (field.kind == MarletDialogField::Kind::text) {
            // The border is drawn over the editor and must stay out of hit testing, or it could
            // take clicks meant for the text.
            rows.push_back(View(MarletDialogNativeTextEditor{
                                    field.text, look.water.ink(),
                                    [values = d.values](const std::string& text) { values->text = text; }})
                               .frame(std::nullopt, 92)
                               .overlay(ui::Shape::roundedRectangle(8)
                                            .strokeBorder(look.water.fill())
                                            .allowsHitTesting(false)));
        } else {
            rows.push_back(
                View(MarletDialogNativeChoice{resolved(field.options), field.selected,
                                              [values = d.values](int index) { values->choice = index; }})
                    .frame(std::nullopt, 26));
        }
    }
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 10}, rows)
        .padding({.top = 12});
}

// Puts the native control over a drawn look. The look is hidden from accessibility because the
// control carries the same title and would otherwise be announced a second time. The action id
// both names the control and is the answer passed to `choose`.
View overlaid(View look, const MarletDialogView& d, const MarletDialogAction& action) {
    return look.accessibilityHidden().overlay(
        MarletDialogNativeAction{"marlet-dialog-" + action.id, action.title.resolved(),
                                 [choose = d.choose, id = action.id] { choose(id); }});
}

// A link stays on one line at its natural width, so a crowded footer does not wrap or shorten it.
View link(const MarletDialogView& d, const MarletDialogAction& action, const Look& look) {
    View title = V4Font::styled(ui::Text(action.title), {.size = 13, .weight = ui::FontWeight::medium})
                     .foreground(look.water.appearance().recoveryLink)
                     .lineLimit(1)
                     .fixedSize();
    return overlaid(title, d, action);
}

View secondaryButtonLook(const View& label, const Look& look) {
    bool dark = look.water.dark;
    return label.padding(ui::EdgeInsets::horizontal(12))
        .frame(std::nullopt, MarletDialogMetrics::controlHeight)
        .background(
            ui::Shape::roundedRectangle(8).fill(dark ? ui::Color::white().opacity(0.06) : ui::Color::white()))
        .overlay(ui::Shape::roundedRectangle(8).strokeBorder(look.water.fill()));
}

// Draws a button by its flags: semibold on the accent for the primary answer, otherwise the
// bordered look with the danger colour for a deletion. The primary title gets its colour from the
// button style.
View button(const MarletDialogView& d, const MarletDialogAction& action, const Look& look) {
    View title = V4Font::styled(ui::Text(action.title), {.size = 13,
                                                         .weight = action.primary ? ui::FontWeight::semibold
                                                                                  : ui::FontWeight::regular})
                     .fixedSize();
    if (action.destructive) {
        title = title.foreground(look.palette.danger());
    } else if (!action.primary) {
        title = title.foreground(look.water.ink());
    }
    // The styled button has no handler of its own. It serves only as a drawing, which is why hit
    // testing is switched off below and the overlaid control receives the click.
    View shown = action.primary
                     ? ui::Button(title, nullptr,
                                  MarletDialogPrimaryButton{look.water, MarletDialogMetrics::controlHeight})
                     : secondaryButtonLook(title, look);
    return overlaid(shown.allowsHitTesting(false), d, action);
}

// Builds the row in reading order: the box, the links, a flexible gap, then the buttons. Two
// passes over the actions separate links from buttons, while inside each group the specification's
// order is kept.
View footer(const MarletDialogView& d, ui::State<bool> selected, const Look& look) {
    const MarletDialogSpecification& s = d.dialog;
    std::vector<View> items;
    if (auto label = s.suppressionLabel()) {
        // The box is at most 180 points wide and leaves 160 for the rest: a dialog of 380 gives
        // min(220, 180) = 180, one of 300 gives 140. Ticking it updates the shared values first,
        // so `suppressionChanged`, which may be unset, runs when they already hold the new state.
        items.push_back(
            View(MarletDialogNativeCheckbox{label->resolved(), selected.binding(), look.water.ink(),
                                            [values = d.values, changed = d.suppressionChanged](bool on) {
                                                values->suppressed = on;
                                                if (changed) {
                                                    changed(on);
                                                }
                                            }})
                .frame(std::min(d.width - 160, 180.0), MarletDialogMetrics::controlHeight));
    }
    for (const MarletDialogAction& action : s.actions) {
        if (action.link) {
            items.push_back(link(d, action, look).id(ui::Id(action.id)));
        }
    }
    // Takes up the free width between the leading items and the buttons, with 12 passed as its
    // size.
    items.push_back(ui::Spacer(12));
    for (const MarletDialogAction& action : s.actions) {
        if (!action.link) {
            items.push_back(button(d, action, look).id(ui::Id(action.id)));
        }
    }
    // The clear strip is the 18-point gap above the 30-point row, so the footer is 48 high in all.
    return ui::VStack(
        {.spacing = 0},
        {ui::Shape::rectangle().fill(ui::Color::clear()).frame(std::nullopt, 18),
         ui::HStack({.spacing = 8}, items).frame(std::nullopt, MarletDialogMetrics::controlHeight)});
}

} // namespace

ui::View MarletDialogView::body(ui::Context& context) const {
    // The box starts unticked, matching the default of `suppressed` in the values. This state
    // drives what the checkbox shows; the result is read from the values.
    ui::State<bool> suppressionSelected = context.state(false);
    bool dark = context.environment().colorScheme == ui::ColorScheme::dark;
    // Read anew in each pass, so a palette changed by a refresh shows the next time the body is
    // built.
    MarletMaterialPalette material = MarletMaterialPalette::current();
    Look look{Water(dark, material, false), V4Palette(dark, material)};
    const MarletDialogSpecification& s = dialog;
    std::vector<View> parts{header(*this, look)};
    if (!s.paragraphs.empty() || !s.notes.empty()) {
        parts.push_back(textBlock(s, bodyHeightLimit, look));
    }
    if (s.progress) {
        parts.push_back(
            View(MarletDialogProgressBar{*s.progress, look.water.fill(), look.water.dialogAccent()})
                .padding({.top = 14}));
    }
    if (!s.fields.empty()) {
        parts.push_back(fieldsBlock(*this, look));
    }
    // A dialog without actions still gets a footer if it has a box to show.
    if (!s.actions.empty() || s.suppressionLabel()) {
        parts.push_back(footer(*this, suppressionSelected, look));
    }
    ui::Shape outline = ui::Shape::roundedRectangle(16);
    // The inset lies inside the fixed width, so a dialog 380 wide leaves 380 - 36 = 344 for its
    // content. The blocks bring their own top padding, hence the spacing of 0; a block left out
    // leaves no gap.
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, parts)
        .padding(MarletDialogMetrics::inset)
        .frame(width, std::nullopt, ui::Alignment::leading())
        .fixedSize(false, true)
        .background(look.palette.pop())
        .clipShape(outline)
        .overlay(outline.strokeBorder(look.water.fill()).allowsHitTesting(false))
        .accessibilityIdentifier("marlet-decision-dialog");
}

} // namespace marlet
