#include "settingswindow/pages/V4SignatureEditor.hpp"

#include "common/V4Text.hpp"
#include "platform/ui/Binding.hpp"
#include "platform/ui/Shape.hpp"
#include "settings/kit/V4Field.hpp"

namespace marlet {

// Least body: one line of text on the control face; the several-line editor in which Return adds a
// line, with its height following the text, is missing.
ui::View V4SignatureEditor::body() const {
    ui::Binding<std::string> binding{[text = text] { return text; },
                                     [edit = edit](const std::string& typed) {
                                         if (edit) {
                                             edit(typed);
                                         }
                                     }};
    return v4PlainTextField(binding, V4Text::localized("Signature"), p.ter(), ui::Font::system(13), p.ink())
        .padding({6, 10, 6, 10})
        .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
        .background(ui::Shape::roundedRectangle(7, ui::CornerStyle::continuous).fill(p.ctl()))
        .overlay(ui::Shape::roundedRectangle(7, ui::CornerStyle::continuous).strokeBorder(p.ctlLine()));
}

} // namespace marlet
