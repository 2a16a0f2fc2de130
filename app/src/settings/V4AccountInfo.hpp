#pragma once

#include <string>

namespace marlet {

// The account summary the settings window shows: whether a sign-in is stored, and its e-mail address
// (empty when there is none).
struct V4AccountInfo {
    bool signedIn = false;
    std::string email;

    // The part of the address before its first at sign, capitalised; when there is none, the first
    // non-empty part after it; the interface's "Account" for an empty address.
    std::string displayName() const;
    // The first character of the display name, upper-cased: the avatar's letter.
    std::string initial() const;

    bool operator==(const V4AccountInfo&) const = default;
};

} // namespace marlet
