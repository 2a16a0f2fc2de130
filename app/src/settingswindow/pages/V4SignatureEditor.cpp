/*
 * Builds the signature box as two layers: a hosted multi-line text control, and beneath it an
 * example text that is there only while the bound string is empty. Typing travels from the control
 * through its change handler into the binding, and a value set elsewhere comes back through the
 * updater. The focus flag is the one piece of state kept here, and it decides how the border is
 * drawn.
 */
#include "settingswindow/pages/V4SignatureEditor.hpp"

#include "common/V4Text.hpp"
#include "design/V4Font.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/TextFieldControl.hpp"

#include <vector>

namespace marlet {
namespace {

// The text view over the binding: the owner's value wins only where it differs from what was typed,
// so the caret stays put while the person writes.
ui::View signatureField(const ui::Binding<std::string>& text, ui::Color ink) {
    // One closure serves as the last step of construction and as Hosted's updater, so a new field
    // and an existing one get the same font, colour and handler. It captures by value because it
    // outlives this call.
    auto update = [text, ink](ui::TextFieldControl& field) {
        field.font = ui::Font::system(12.5);
        field.textColor = ink;
        field.onChange = [text](const std::string& typed) { text.set(typed); };
        // After "Ann" is typed the handler has already stored "Ann", both sides agree and the
        // control is left alone; when the owner puts "Bob" there instead, the texts differ and the
        // control is rewritten.
        if (field.text() != text.get()) {
            field.setText(text.get());
        }
    };
    return ui::Hosted<ui::TextFieldControl>(
        [update] {
            auto field =
                std::make_unique<ui::TextFieldControl>(ui::TextFieldControl::Options{.multiline = true});
            field->identifier = "prefs-signature-text";
            update(*field);
            return field;
        },
        update);
}

} // namespace

ui::View V4SignatureEditor::body(ui::Context& context) const {
    const ui::State<bool> focused = context.state(false);
    std::vector<ui::View> layers;
    // The example has to go in first, as later layers are drawn above earlier ones.
    if (text.get().empty()) {
        layers.push_back(V4Font::styled(ui::Text(V4Text("For example:\nName, role\nCompany")),
                                        {.size = 12.5, .lineHeight = 1.4})
                             .foreground(p.ter())
                             .padding({11, 13, 11, 13})
                             .allowsHitTesting(false));
    }
    // The focus binding sits on the field's own node, under the layout wrappers.
    layers.push_back(
        signatureField(text, p.ink())
            .focused(focused.binding())
            .accessibilityLabel(V4Text::localized("Email signature text"))
            .accessibilityHint(V4Text("Return adds a new line").resolvedWithContext("signature editor"))
            .padding({7, 8, 7, 8})
            .frame({.maxWidth = ui::infinity, .maxHeight = ui::infinity}));
    const ui::Shape face = ui::Shape::roundedRectangle(8, ui::CornerStyle::continuous);
    const bool focus = focused.get();
    // Equal minimum and maximum heights pin the box at 96 points however long the signature gets.
    // The border is an overlay above the field, so it has to let clicks through.
    return ui::ZStack(ui::Alignment::topLeading(), std::move(layers))
        .frame({.maxWidth = ui::infinity,
                .minHeight = height,
                .maxHeight = height,
                .alignment = ui::Alignment::topLeading()})
        .background(face.fill(p.ctl()))
        .overlay(face.strokeBorder(focus ? p.acc() : p.ctlLine(), {.lineWidth = focus ? 1.0 : 0.5})
                     .allowsHitTesting(false));
}

} // namespace marlet
