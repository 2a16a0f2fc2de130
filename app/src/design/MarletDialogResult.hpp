#pragma once

#include "design/MarletDialogValues.hpp"

#include <string>

namespace marlet {

// How a dialog ended: the answer and the values of its controls.
struct MarletDialogResult {
    std::string action;
    std::string text;
    int choice = 0;
    bool suppressed = false;

    // The result of a dialog that ended with `action`. A ticked box of a dialog that has one
    // makes `suppressed` true; its own setting is stored in `defaults` only for a confirming answer.
    static MarletDialogResult make(const MarletDialogSpecification& dialog, std::string action,
                                   const MarletDialogValues& values, platform::Defaults& defaults);
    bool operator==(const MarletDialogResult&) const = default;
};

} // namespace marlet
