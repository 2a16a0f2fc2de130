/*
 * Looks up the scene's texts by key on every call and passes the Russian wording along with the
 * key; nothing is kept here, so a caller that wants fresh text simply asks again.
 */
#include "onboarding/magic/MagicCopy.hpp"

#include "common/Localization.hpp"

namespace marlet::MagicCopy {

std::string title() {
    return Localization::string("onboard.magic.title", "Всем нам нужно немного волшебства.");
}

std::string body() {
    return Localization::string("onboard.magic.body", "Подвигайте мышью, чтобы взмахнуть палочкой.");
}

// The one entry in the list fills %1$@, so wording in another language has to keep that
// placeholder for the key's name to appear.
std::string dictation(const std::string& key) {
    return Localization::format("onboard.magic.dictation", "Удерживайте %1$@ и говорите.", {key});
}

std::string reduced() {
    return Localization::string("onboard.magic.reduced", "Нажмите пробел, чтобы появилась Marlet.");
}

std::string skip() {
    return Localization::string("onboard.magic.skip", "Пропустить");
}

std::string hint() {
    return Localization::string("onboard.magic.hint",
                                "Подвигайте мышью, чтобы взмахнуть палочкой, или нажмите "
                                "пробел, чтобы появилась Marlet. Нажмите Escape, чтобы "
                                "пропустить.");
}

} // namespace marlet::MagicCopy
