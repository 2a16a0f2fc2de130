/*
 * Puts a multi-line text control on the card and keeps it in step with the shared state. Towards
 * the control, each `update` passes on flags and colours, and also the text when the revision has
 * moved. Towards the state, the control registers itself as `textView` and reports whether its
 * text differs from `original`. The state must outlive the control, whose destructor still reads
 * and may write it.
 */
#include "quick/CloudResultTextField.hpp"

#include "common/Log.hpp"
#include "design/MarletTextPalette.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Hosted.hpp"
#include "quick/CloudResultState.hpp"
#include "quick/QuickClipboardCopy.hpp"

namespace marlet {

ui::Font CloudResultTextStyle::font() {
    return ui::Font::system(fontSize);
}

ui::Color CloudResultTextStyle::selectionColor(bool dark) {
    return Water(dark, MarletMaterialPalette::current(), false).accent().opacity(0.28);
}

CloudResultReadingTextView::CloudResultReadingTextView(CloudResultState& state)
    : ui::TextFieldControl({.multiline = true, .editable = true, .selectable = true}), state_(state) {
    font = CloudResultTextStyle::font();
    lineSpacing = CloudResultTextStyle::lineSpacing;
    insets = ui::EdgeInsets::all(CloudResultTextStyle::inset);
    showsSelectionWhenInactive = true;
    onCopy = [this](const std::string& text) { copyThroughHistory(text); };
    onChange = [this](const std::string& text) { changed(text); };
    state_.textView = this;
}

CloudResultReadingTextView::~CloudResultReadingTextView() {
    // Another view may have registered itself since; clearing without this check would lose its
    // pointer.
    if (state_.textView == this) {
        state_.textView = nullptr;
    }
}

void CloudResultReadingTextView::update(const Water& water) {
    setEditable(state_.isEditable.get());
    setSelectable(!state_.isStreaming.get());
    textColor = MarletTextPalette{water.dark}.text();
    selectionColor = CloudResultTextStyle::selectionColor(water.dark);
    const int revision = state_.revision.get();
    // Without this check each redraw would put `incoming` over the person's edits and move the
    // caret.
    if (applied != revision) {
        applied = revision;
        setText(state_.incoming.get());
        moveCaretToEnd();
    }
}

void CloudResultReadingTextView::moveCaretToEnd() {
    select({editing().length(), 0});
}

void CloudResultReadingTextView::copyThroughHistory(const std::string& text) {
    QuickClipboardCopy::copyThroughHistory(text, platform::Desktop::current().pasteboard());
    // The log gets the number of graphemes, not the copied text.
    Log::write("result window: ⌘C, " + std::to_string(platform::Text::graphemeCount(text)) + " chars");
}

void CloudResultReadingTextView::changed(const std::string& text) {
    // Typing back to the original text clears the flag again. It is written only when it flips,
    // not at each keystroke.
    const bool edited = text != state_.original;
    if (state_.edited.get() != edited) {
        state_.edited.set(edited);
    }
}

ui::View CloudResultTextField::body() const {
    CloudResultState* state = st;
    Water water = w;
    return ui::Hosted<CloudResultReadingTextView>(
        [state] { return std::make_unique<CloudResultReadingTextView>(*state); },
        [water](CloudResultReadingTextView& view) { view.update(water); });
}

} // namespace marlet
