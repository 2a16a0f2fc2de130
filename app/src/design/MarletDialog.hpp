#pragma once

#include <string>
#include <vector>

namespace marlet {

// What a dialog of the app's dialog kit shows.
struct MarletDialogSpecification {
    std::string title;
    std::string symbol;
    std::vector<std::string> paragraphs;

    // A notice with one button.
    static MarletDialogSpecification notice(std::string title, std::string symbol,
                                            std::vector<std::string> paragraphs) {
        return {std::move(title), std::move(symbol), std::move(paragraphs)};
    }
};

// Main thread: shows the dialog and returns when the person closed it.
namespace MarletDialog {

void run(const MarletDialogSpecification& dialog);

} // namespace MarletDialog
} // namespace marlet
