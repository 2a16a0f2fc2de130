#pragma once

#include "design/MarletDialogPanel.hpp"
#include "design/MarletDialogResult.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace marlet {

// Running a dialog: modally, answering a result or the chosen id, or without a modal loop through a
// callback. With MARLET_CONTRACT_TEST_RUNTIME=1 every dialog answers its Escape answer at once without
// being shown. Main thread.
namespace MarletDialog {

using SuppressionHandler = std::function<void(bool ticked)>;
using AnswerHandler = std::function<void(const std::string& action)>;

// The level of a dialog shown by `present`.
inline constexpr int presentedLevel = 102;

// The modal question: its result, with the don't-ask-again setting stored in `defaults` when due.
// `owner` is the window the dialog belongs to (none: the screen under the pointer).
MarletDialogResult run(const MarletDialogSpecification& dialog,
                       std::shared_ptr<platform::Window> owner = nullptr);
MarletDialogResult run(const MarletDialogSpecification& dialog, std::shared_ptr<platform::Window> owner,
                       platform::Defaults& defaults);
// The modal loop: the chosen id, or the Escape answer when the loop ends without a choice. A choice
// counts only while this dialog is the modal window, so a dialog opened over it is answered first.
std::string runModal(const MarletDialogSpecification& dialog,
                     std::shared_ptr<platform::Window> owner = nullptr,
                     std::shared_ptr<MarletDialogValues> values = nullptr,
                     std::function<void(bool)> suppressionChanged = nullptr);
// Shows the dialog above everything and returns at once; `onAnswer` is called at most once. A click
// anywhere else answers the Escape answer. While one is shown, another request only brings it
// forward and is never answered.
void present(const MarletDialogSpecification& dialog, SuppressionHandler suppressionChanged,
             AnswerHandler onAnswer);

// Dialogs asked by `runModal` and `present`, those answered at once included.
std::int64_t presentationCount();
// The panel `present` shows, if any.
std::shared_ptr<MarletDialogPanel> presentedPanel();

} // namespace MarletDialog
} // namespace marlet
