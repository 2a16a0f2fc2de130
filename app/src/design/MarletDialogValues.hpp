#pragma once

#include "design/MarletDialogSpecification.hpp"

#include <string>

namespace marlet {

// What a shown dialog edits: the text field's content, the chosen option and the box. Shared by the
// running dialog, which reads it at the end, and its view, which writes it. Main thread.
struct MarletDialogValues {
    std::string text;
    int choice = 0;
    bool suppressed = false;

    MarletDialogValues() = default;
    // Seeded from the fields: a later field of a kind overwrites an earlier one.
    explicit MarletDialogValues(const MarletDialogSpecification& dialog) {
        for (const MarletDialogField& field : dialog.fields) {
            if (field.kind == MarletDialogField::Kind::text) {
                text = field.text;
            } else {
                choice = field.selected;
            }
        }
    }
};

} // namespace marlet
