#include "delivery/DictationRemainder.hpp"

#include "common/Localization.hpp"

namespace marlet::DictationRemainder {

// Least body: remainders of partly delivered dictations are not kept yet, so every insertion from
// a menu is the whole text.
void record(const std::string&, const Remainder&) {}
void clear(const std::string&) {}
int recordCount() {
    return 0;
}
std::optional<std::string> rest(const std::string&) {
    return std::nullopt;
}
std::string restActionText() {
    return Localization::string(
        "quick.insertLast.rest",
        "Вставить недостающую часть надиктовки. Если начала нет перед курсором, вставится весь текст");
}
void noteInsertedFromMenu(const std::string&) {}
std::string textToInsert(const std::string& text) {
    return text;
}
void pruneToHistory(const std::vector<std::string>&, const std::optional<std::string>&) {}

} // namespace marlet::DictationRemainder
