/*
 * Turns an already prepared card value into a view. Nothing is filtered or limited here, so the
 * row limit and the choice between a note and words must be settled before the value is filled.
 * The lines are collected in reading order into one vector and handed to a vertical stack, and an
 * absent part adds no line and so leaves no gap.
 */
#include "polish/PolishCardBody.hpp"

#include "common/Localization.hpp"
#include "design/Water.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/ForEach.hpp"
#include "platform/ui/GeometryReader.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"

namespace marlet {

namespace ui = platform::ui;

namespace {

ui::View cardLine(const InterfaceText& text, double size, ui::Color colour) {
    return ui::Text(text).font(ui::Font::system(size)).foreground(colour);
}

// The position counts from zero and ends up in the identifier, so the first row is
// polish-card-row-0.
ui::View wordRow(const PolishDiff::Edit& edit, const Water& water, std::size_t position) {
    return ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 6},
                      {ui::Text::verbatim(edit.before)
                           .strikethrough()
                           .font(ui::Font::system(12))
                           .foreground(water.ink2()),
                       cardLine(InterfaceText::verbatim("→"), 11, water.ink3()),
                       ui::Text::verbatim(edit.after).font(ui::Font::system(12)).foreground(water.accent())})
        .accessibilityIdentifier("polish-card-row-" + std::to_string(position));
}

} // namespace

ui::View PolishCardBody::body(ui::Context& context) const {
    const Water water(context.environment().colorScheme == ui::ColorScheme::dark,
                      MarletMaterialPalette::current(), false);
    std::vector<ui::View> lines{cardLine(TableText{"polish.card.title", "Полировка"}, 11, water.ink3())};
    if (note) {
        lines.push_back(cardLine(*note, 13, water.ink()).accessibilityIdentifier("polish-card-note"));
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        lines.push_back(wordRow(words[i], water, i));
    }
    // Here `more` counts the words left out of the rows: with 8 changed words and 6 rows it is 2
    // and the default wording reads "и ещё 2".
    if (more >= 1) {
        lines.push_back(
            cardLine(InterfaceText(TableText{"polish.card.more", "и ещё %d"}, {std::int64_t{more}}), 11,
                     water.ink3())
                .accessibilityIdentifier("polish-card-more"));
    }
    // A polish that changed only words has an empty summary, which would otherwise show as a blank
    // line.
    if (!summary.resolved().empty()) {
        lines.push_back(cardLine(summary, 11, water.ink3()).accessibilityIdentifier("polish-card-summary"));
    }
    if (showsUndo) {
        lines.push_back(cardLine(TableText{"polish.card.undo", "⌘Z — вернуть как было"}, 11, water.ink3())
                            .accessibilityIdentifier("polish-card-undo"));
    }
    const ui::Shape edge = ui::Shape::roundedRectangle(cornerRadius, ui::CornerStyle::continuous);
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 7}, std::move(lines))
        .padding({12, 14, 12, 14})
        .frame({.minWidth = minimumWidth, .alignment = ui::Alignment::leading()})
        .background(ui::GeometryReader([water](const ui::GeometryProxy& proxy) {
            // The backdrop depends on the laid-out size, known only inside the reader. The closure
            // holds its own copy of `water` because it can run after body has returned.
            return water.backdrop(normalizedMagnitude(proxy.size().width, proxy.size().height));
        }))
        .overlay(edge.stroke(water.wash(), {.lineWidth = 0.5}))
        .accessibilityIdentifier("polish-card");
}

} // namespace marlet
