/*
 * Builds the row of document tabs and the speakers pill out of small label views, each wrapped in
 * the same pill frame and a button. MeetingTabRow::body makes the row in three forms, each a Full
 * with its own pillWord and icons flags, and leaves the choice to ViewThatFits. Full::items lines
 * up the tabs, a spacer and the pill; the tab data and the button actions come from the caller,
 * and nothing is kept here.
 */
#include "meetings/window/MeetingTabRow.hpp"

#include "common/Localization.hpp"
#include "design/F.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CustomLayout.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"

namespace marlet {

namespace ui = platform::ui;

// The ink given by the caller counts only while the pill is off; when on, the accent wins. A
// square pill drops its side padding, since the symbol must fit a fixed width of 25 points.
ui::View MeetingPillShape::body(ui::View content) const {
    ui::Color text = on ? w.accent() : ink.value_or(w.ink2());
    auto shape = ui::Shape::roundedRectangle(7, ui::CornerStyle::continuous);
    ui::View framed = content.foreground(text).padding({5, square ? 0.0 : 10.0, 5, square ? 0.0 : 10.0});
    if (square) {
        framed = framed.frame(side, std::nullopt);
    }
    // The height is a minimum, so larger text makes the pill taller instead of being cut. The
    // rectangular content shape makes the whole frame, corners included, take the click.
    return framed.frame({.minHeight = side})
        .background(shape.fill(on ? w.accent().opacity(0.14) : w.hairline()))
        .overlay(shape.strokeBorder(on ? w.accent().opacity(0.34) : w.wash(), {.lineWidth = 0.5}))
        .contentShape(ui::Shape::rectangle());
}

ui::View MeetingTabRow::Full::tabButton(const Tab& tab) const {
    std::vector<ui::View> label;
    if (icons) {
        label.push_back(ui::Image::system(tab.icon).font(F::system12()));
    }
    label.push_back(ui::Text(tab.title).font(F::system12()));
    if (!tab.ready) {
        label.push_back(ui::Image::system("plus.circle").font(F::system11()).opacity(0.7));
    }
    // The fixed size keeps the label at its full width instead of letting it shrink, so a form
    // that is too wide is seen as too wide and a narrower one is taken.
    ui::View pill = MeetingPillShape{w, tab.on}.body(ui::HStack({.spacing = 5}, std::move(label)).fixedSize());
    return ui::Button(pill, tab.act).disabled(disabled).accessibilityIdentifier("meetings-tab-" + tab.id);
}

ui::View MeetingTabRow::Full::speakersLabel(const Speakers& speakers) const {
    std::vector<ui::View> label{ui::Image::system("person.2").font(F::system12())};
    if (pillWord) {
        label.push_back(ui::Text(TableText{"meetings.speakers", "Спикеры"}).font(F::system12()));
    }
    // The count sets its own colour, which holds over the pill's ink: on a closed pill the word is
    // in ink and the count in the paler ink2.
    label.push_back(ui::Text::verbatim(std::to_string(speakers.named) + "/" + std::to_string(speakers.all))
                        .font(F::system12())
                        .monospacedDigits()
                        .foreground(speakers.open ? w.accent() : w.ink2())
                        .accessibilityIdentifier("meetings-speakers-count"));
    if (speakers.waiting) {
        label.push_back(ui::Shape::circle().fill(w.warm()).frame(6, 6).accessibilityIdentifier("meetings-speakers-waiting"));
    }
    return ui::HStack({.spacing = 5}, std::move(label)).fixedSize();
}

ui::View MeetingTabRow::Full::speakersButton(const Speakers& speakers) const {
    // The narrower forms drop the word from the pill, so the name is also given as help and as the
    // accessibility label.
    std::string name = Localization::string("meetings.speakers", "Спикеры");
    ui::View pill = MeetingPillShape{w, speakers.open, w.ink()}.body(speakersLabel(speakers));
    return ui::Button(pill, speakers.toggle)
        .help(name)
        .accessibilityLabel(name)
        .accessibilityIdentifier("meetings-speakers-pill");
}

std::vector<ui::View> MeetingTabRow::Full::items() const {
    std::vector<ui::View> row;
    for (const Tab& tab : tabs) {
        row.push_back(tabButton(tab).id(ui::Id(tab.id)));
    }
    // The spacer takes the free width, which puts the pill at the right end.
    row.push_back(ui::Spacer(8));
    if (speakers) {
        row.push_back(speakersButton(*speakers));
    }
    return row;
}

ui::View MeetingTabRow::Full::body(ui::Context&) const { return ui::HStack({.spacing = 8}, items()); }

ui::View MeetingTabRow::body(ui::Context&) const {
    std::vector<ui::View> forms;
    // The order matters: ViewThatFits takes the first form that fits, so the widest comes first,
    // and the last one is used when none fits.
    for (auto [word, icons] : {std::pair{true, true}, std::pair{false, true}, std::pair{false, false}}) {
        forms.push_back(ui::View(Full{tabs, speakers, w, disabled, word, icons}));
    }
    return ui::ViewThatFits(std::move(forms), ui::Axis::horizontal);
}

} // namespace marlet
