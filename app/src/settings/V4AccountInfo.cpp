/*
 * Derives a name and an avatar letter from the e-mail address alone; `signedIn` plays no part in
 * either.
 */
#include "settings/V4AccountInfo.hpp"

#include "common/V4Text.hpp"
#include "platform/foundation/Text.hpp"

#include <vector>

namespace marlet {
namespace {

// The first character, upper-cased, then the rest as it stands.
std::string capitalised(std::string_view text) {
    std::vector<std::string> characters = platform::Text::graphemes(text);
    if (characters.empty()) {
        return std::string();
    }
    // The first grapheme's byte length marks the cut, so a first character of several bytes is not
    // split.
    return platform::Text::uppercased(characters.front()) +
           std::string(text.substr(characters.front().size()));
}

} // namespace

std::string V4AccountInfo::displayName() const {
    std::string_view rest = email;
    while (!rest.empty()) {
        const std::size_t at = rest.find('@');
        std::string_view piece = rest.substr(0, at);
        if (!piece.empty()) {
            return capitalised(piece);
        }
        if (at == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(at + 1);
    }
    return V4Text("Account").resolved();
}

std::string V4AccountInfo::initial() const {
    // Built on the display name, so an empty address gives the first letter of the resolved
    // "Account".
    std::vector<std::string> characters = platform::Text::graphemes(displayName());
    return characters.empty() ? std::string() : platform::Text::uppercased(characters.front());
}

} // namespace marlet
