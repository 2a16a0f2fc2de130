/*
 * Lays out one chip per word and a dashed draft field after them in a flowing layout. The view
 * does not change the words itself: a chip reports its index through `remove`, and the field hands
 * a finished word to `add`. The owner of the list has to supply the new words for the change to
 * show.
 */
#include "settings/kit/V4Chips.hpp"

#include "common/HorizontalSpace.hpp"
#include "common/V4Text.hpp"
#include "design/F.hpp"
#include "design/MarletCloseIcon.hpp"
#include "design/V4Font.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/kit/V4Field.hpp"
#include "settings/kit/V4Flow.hpp"

namespace marlet {
namespace {

// A word the person keeps, shown as they wrote it.
ui::View chip(const std::string& word, bool dot, const V4Palette& p, std::function<void()> remove) {
    std::vector<ui::View> parts;
    if (dot) {
        parts.push_back(ui::Shape::circle().fill(p.acc()).frame(5, 5).padding({.trailing = 3}));
    }
    parts.push_back(V4Font::styled(ui::Text::verbatim(word), {.size = 12.5}).lineLimit(1));
    parts.push_back(ui::Button(MarletCloseIcon{16, p.ter()}, std::move(remove))
                        .accessibilityLabel(V4Text("Remove").resolved()));
    return ui::HStack({.spacing = 3}, parts)
        .padding({.leading = 12, .trailing = 3})
        .frame(std::nullopt, 28)
        .background(ui::Shape::capsule().fill(p.fill()));
}

// The draft lives in a view of its own, so a keystroke rebuilds the field and not every chip.
struct ChipsDraftField {
    InterfaceText placeholder;
    V4Palette p;
    std::function<void(const std::string&)> add;

    ui::View body(ui::Context& context) const {
        ui::State<std::string> draft = context.state(std::string());
        // Submitting "  tea " adds "tea", while a draft of spaces adds nothing. The field is
        // cleared either way.
        auto submit = [draft, add = add] {
            std::string word(trimmedHorizontalSpace(draft.get()));
            if (!word.empty()) {
                add(word);
            }
            draft.set("");
        };
        // The "+ " is joined on inside the closure, so the placeholder is resolved when the text
        // is asked for and not when the view is built.
        return v4PlainTextField(draft.binding(), InterfaceText::written([placeholder = placeholder] {
                                    return "+ " + placeholder.resolved();
                                }),
                                p.ter(), F::system(12.5), std::nullopt, submit);
    }
};

} // namespace

ui::View V4Chips::body(ui::Context&) const {
    std::vector<ui::View> children;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Each closure holds its own copy of the index, which is valid only for this list: after
        // word 0 is removed, the old word 1 is word 0 in the next build.
        children.push_back(chip(words[i].first, words[i].second, p, [remove = remove, i] {
                               remove(static_cast<int>(i));
                           }).id(ui::Id(i)));
    }
    // The fixed id keeps the field the same view while the number of chips changes, so its draft
    // is not tied to a position. The dashed outline lies over it and must let clicks through to
    // the text.
    children.push_back(ui::View(ChipsDraftField{placeholder, p, add})
                           .padding(ui::EdgeInsets::horizontal(10))
                           .frame(120, 24)
                           .overlay(ui::Shape::capsule()
                                        .strokeBorder(p.ctlLine(), {.lineWidth = 1, .dash = {3, 3}})
                                        .allowsHitTesting(false))
                           .id(ui::Id("add")));
    return ui::CustomLayout(V4Flow{6}, children).padding({14, 18, 14, 18});
}

} // namespace marlet
