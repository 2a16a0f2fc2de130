#include "dictation/CustomVoiceCommands.hpp"

#include "delivery/DeliveryTargetCheck.hpp"
#include "delivery/DeliveryTargetPolicy.hpp"
#include "delivery/Paste.hpp"
#include "dictation/DictationHistory.hpp"
#include "platform/desktop/Desktop.hpp"

namespace marlet {

// Least body: custom commands are not built yet; the text goes through the target check of the
// frontmost application and is pasted.
bool CustomVoiceCommands::matches(const std::string&) {
    return false;
}

void CustomVoiceCommands::deliver(std::string finalText, const std::shared_ptr<DictationFocusRequest>&, bool,
                                  bool, std::function<bool()> canPaste,
                                  std::function<void(bool)> completion) {
    const auto app = platform::Desktop::current().workspace().frontmostApplication();
    auto shared = std::make_shared<std::function<void(bool)>>(std::move(completion));
    DeliveryTargetCheck::run(
        app, DeliveryTargetPolicy::isNoFieldNoTypingEnabled(), DictationHistory::isEnabled(), app ? app->bundleIdentifier : std::nullopt,
        [text = std::move(finalText), canPaste = std::move(canPaste), shared] {
            Paste::pasteText(text, TextWriteOrigin::dictation, false, canPaste, *shared);
        },
        [shared] { (*shared)(false); });
}

} // namespace marlet
