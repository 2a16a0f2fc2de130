#include "design/MarletDialog.hpp"

#include "common/Log.hpp"

namespace marlet {

// Least body: the dialog kit is not built yet; the notice is written to the log and counts as
// closed at once.
void MarletDialog::run(const MarletDialogSpecification& dialog) {
    std::string text = "dialog: " + dialog.title;
    for (const auto& paragraph : dialog.paragraphs) {
        text += " - " + paragraph;
    }
    Log::write(text);
}

} // namespace marlet
