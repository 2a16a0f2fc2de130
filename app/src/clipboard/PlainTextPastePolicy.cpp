/*
 * Answers the paste controller's yes-or-no questions from values it has already read, and keeps no
 * state.
 */
#include "clipboard/PlainTextPastePolicy.hpp"

#include "clipboard/ClipboardManager.hpp"
#include "clipboard/PasteboardSnapshot.hpp"

namespace marlet::PlainTextPastePolicy {

bool canPastePlain(const std::optional<std::vector<std::string>>& types,
                   const std::optional<std::string>& plain) {
    if (!types || ClipboardManager::containsIgnoredType(*types)) {
        return false;
    }
    return Paste::typesContain(platform::Pasteboard::stringType, *types) && plain && !plain->empty();
}

bool sameItemTypes(const std::vector<std::vector<std::string>>& before,
                   const std::vector<std::vector<std::string>>& after) {
    // Two empty lists are equal, but then there is nothing to give back.
    return !before.empty() && before == after;
}

bool shouldRestore(std::int64_t currentChangeCount, std::optional<std::int64_t> writtenChangeCount) {
    // With 42 written, 42 now allows the restore and 43 does not; without a written count the
    // answer is no.
    return writtenChangeCount && *writtenChangeCount == currentChangeCount;
}

} // namespace marlet::PlainTextPastePolicy
