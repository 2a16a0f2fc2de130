#pragma once

#include "common/InterfaceText.hpp"
#include "platform/ui/Published.hpp"

#include <memory>
#include <optional>
#include <string>

namespace marlet {

namespace ui = platform::ui;

class CloudResultReadingTextView;

// Which button of the result card shows the copied confirmation.
enum class CloudResultCopiedButton { copy, primary };

// The observable model of the cloud result card. The window writes every field; the card draws from
// them and the text view reports the person's edits back. Main thread.
struct CloudResultState {
    ui::Published<InterfaceText> title{};
    ui::Published<InterfaceText> meta{};
    ui::Published<InterfaceText> warning{};
    ui::Published<bool> needsConfirmation{false};
    ui::Published<InterfaceText> primaryTitle{};
    ui::Published<InterfaceText> hint{};
    ui::Published<bool> isEditable{true};
    ui::Published<bool> isStreaming{false};
    ui::Published<bool> showsActions{true};
    ui::Published<bool> showsSecondaryCopy{true};
    ui::Published<bool> showsPrimaryAction{true};
    ui::Published<std::optional<CloudResultCopiedButton>> copied{};
    ui::Published<bool> showsSettings{false};
    ui::Published<bool> edited{false};
    // The smallest height of the text area; the smallest card the window makes.
    ui::Published<double> cardHeight{76};
    // The text the text view takes at the next revision it has not applied.
    ui::Published<std::string> incoming{};
    ui::Published<int> revision{0};
    // The live text view while one exists; it clears this when it goes away.
    CloudResultReadingTextView* textView = nullptr;
    // The text as delivered: the reference of `edited` and of revert.
    std::string original{};

    // The text view's text when one exists, else `incoming`.
    std::string currentText() const;
};

} // namespace marlet
