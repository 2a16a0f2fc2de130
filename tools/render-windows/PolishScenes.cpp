// The polish card with changed words, with words and other changes, as a note, in light and dark, and
// a correction underlined in a line of text, at rest and under the pointer.
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "polish/PolishCardBody.hpp"
#include "polish/PolishUnderlineMarkView.hpp"
#include "tools/render-windows/SceneList.hpp"

namespace marlet::tools {
namespace {

namespace ui = platform::ui;
using PolishDiff::Kind;

PolishCardBody wordsCard() {
    return {
        .words = {{"teh", "the", Kind::word},
                  {"recieve", "receive", Kind::word},
                  {"wich", "which", Kind::word},
                  {"adress", "address", Kind::word},
                  {"tommorow", "tomorrow", Kind::word},
                  {"alot", "a lot", Kind::word}},
        .more = 2,
        // The app's own summary of the other changes.
        .summary = InterfaceText::written([] {
            return PolishDiff::summary({{",", ".", Kind::punctuation}, {"monday", "Monday", Kind::caseOnly}});
        }),
        .showsUndo = true};
}

ui::View card(PolishCardBody body) {
    return ui::View(std::move(body)).clipShape(ui::Shape::roundedRectangle(PolishCardBody::cornerRadius));
}

// A line of the person's text as a field draws it, with the mark's panel over one word: the word and
// 5 points below it.
ui::View underlinedLine() {
    const ui::Font font = ui::Font::system(15);
    auto word = [&](const std::string& text) {
        return ui::Text::verbatim(text).font(font).foreground(ui::Color::label());
    };
    return ui::HStack({.alignment = ui::VerticalAlignment::top, .spacing = 0},
                      {word("I "),
                       word("went").padding({0, 0, 5, 0}).overlay(ui::View(PolishUnderlineMarkView{1})),
                       word(" home")});
}

} // namespace

void addPolishScenes(SceneList& scenes) {
    const ui::Color desk = ui::Color::hex(0x8A9BB0);
    scenes.add({.name = "polish-card-words",
                .size = {280, 300},
                .view = [] { return card(wordsCard()); },
                .background = desk});
    scenes.add({.name = "polish-card-words-dark",
                .size = {280, 300},
                .view = [] { return card(wordsCard()); },
                .scheme = ui::ColorScheme::dark,
                .background = ui::Color::hex(0x1E2229)});
    scenes.add({.name = "polish-card-note",
                .size = {280, 120},
                .view =
                    [] {
                        return card({.note = TableText{
                                         "polish.note.noCorrector",
                                         "Корректор знаков не отвечает. Попробуйте ещё раз чуть позже."}});
                    },
                .background = desk});
    scenes.add({.name = "polish-underline-mark",
                .size = {160, 40},
                .view = [] { return underlinedLine(); },
                .background = ui::Color::gray(1)});
}

} // namespace marlet::tools
