#pragma once

#include "platform/desktop/KeyLayout.hpp"

#include <memory>
#include <string>
#include <vector>

namespace marlet::platform {

enum class InputSourceType { keyboardLayout, keyboardInputMethod, keyboardInputMode };

// One keyboard input source and its properties. Keyboard layouts carry their key layout; input
// methods carry none.
struct InputSource {
    std::string id;            // "com.apple.keylayout.US"
    std::string localizedName; // "U.S."
    InputSourceType type = InputSourceType::keyboardLayout;
    std::vector<std::string> languages;
    bool selectCapable = true;
    bool enableCapable = true;
    std::shared_ptr<const KeyLayout> layout;

    bool operator==(const InputSource& other) const { return id == other.id; }
};

} // namespace marlet::platform
