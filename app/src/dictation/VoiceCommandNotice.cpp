#include "dictation/VoiceCommandNotice.hpp"

#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "delivery/ReturnOfferPlate.hpp"
#include "dictation/VoiceCommands.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet {

VoiceCommandNotice::VoiceCommandNotice(Notice notice) : notice_(std::move(notice)) {}

VoiceCommandNotice& VoiceCommandNotice::shared() {
    return platform::Platform::current().shared<VoiceCommandNotice>();
}

bool VoiceCommandNotice::cannotRun(const std::string& phrase) {
    const std::string commands = VoiceCommands::storedText().value_or("");
    if (toldFor_ == commands || !notice_(text(phrase))) {
        return false;
    }
    toldFor_ = commands;
    Log::write(std::string(toldLine));
    return true;
}

InterfaceText VoiceCommandNotice::text(const std::string& phrase) {
    return InterfaceText(TableText{"voiceCommand.cannotRun",
                                   "Голосовая команда «%1$@» не запустилась. Проверьте её в Настройках."},
                         {phrase});
}

bool VoiceCommandNotice::showOnPlate(const InterfaceText& text) {
    return ReturnOfferPlate::shared().showNotice(text);
}

} // namespace marlet
