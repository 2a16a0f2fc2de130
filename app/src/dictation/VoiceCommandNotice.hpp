#pragma once

#include "common/InterfaceText.hpp"

#include <functional>
#include <optional>
#include <string>

namespace marlet {

// Tells the person on the corner plate that a voice command could not run (its shell did not start or
// found nothing to run), so that a command bound to a phrase does not fail unseen at every dictation.
// Told once until the voice commands' text changes: a person who changes nothing has heard it; one who
// edits the commands hears of the next failure. A plate busy with an offer tells nothing, and the next
// failure tries again. Main thread.
class VoiceCommandNotice {
public:
    // Takes the notice's text and answers whether it was shown.
    using Notice = std::function<bool(const InterfaceText&)>;

    static constexpr std::string_view toldLine = "Custom dictation command could not run; the person is told";

    explicit VoiceCommandNotice(Notice notice = showOnPlate);
    static VoiceCommandNotice& shared();

    // The command bound to `phrase` could not run; whether the person was told now.
    bool cannotRun(const std::string& phrase);

    static InterfaceText text(const std::string& phrase);
    static bool showOnPlate(const InterfaceText& text);

private:
    Notice notice_;
    std::optional<std::string> toldFor_; // the voice commands' text when the person was told
};

} // namespace marlet
