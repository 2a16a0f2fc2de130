/*
 * Wraps the toolkit's text field control in a declarative view and gives it the small settings
 * look. One closure carries the look, the callbacks and the text into the control, both when it is
 * made and at later updates; edits travel back through the `text` binding.
 */
#include "settings/kit/V4Field.hpp"

#include "design/F.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/TextFieldControl.hpp"

namespace marlet {

ui::View v4PlainTextField(ui::Binding<std::string> text, InterfaceText prompt, ui::Color promptColor,
                          ui::Font font, std::optional<ui::Color> ink, std::function<void()> submit,
                          std::optional<ui::Binding<bool>> focused) {
    // Captures by value, because the hosted view runs it after this function has returned.
    auto update = [=](ui::TextFieldControl& field) {
        field.placeholder = prompt.resolved();
        field.placeholderColor = promptColor;
        field.font = font;
        field.textColor = ink;
        field.onChange = [text](const std::string& typed) { text.set(typed); };
        field.onSubmit = submit;
        // After an edit `onChange` has already stored the typed text, so both sides are equal and
        // the control is left alone; only a value the owner set differently is written.
        if (field.text() != text.get()) {
            field.setText(text.get());
        }
    };
    ui::View field = ui::Hosted<ui::TextFieldControl>(
        [update] {
            auto field = std::make_unique<ui::TextFieldControl>(ui::TextFieldControl::Options{});
            update(*field);
            return field;
        },
        update);
    // The focus binding belongs on the field's own node, under the layout wrappers.
    if (focused) {
        field = field.focused(*focused);
    }
    // At its own line height, so the frame around it centres the text.
    return field.fixedSize(false, true);
}

ui::View V4Field::body() const {
    ui::Shape face = ui::Shape::roundedRectangle(6);
    return v4PlainTextField(text, placeholder, p.ter(), F::system(12), p.ink())
        .padding(ui::EdgeInsets::horizontal(8))
        .frame(width, 24)
        .background(face.fill(p.ctl()))
        .overlay(face.strokeBorder(p.ctlLine(), {.lineWidth = 0.5}).allowsHitTesting(false));
}

} // namespace marlet
