#pragma once

#include "platform/desktop/KeyCodes.hpp"

#include <cstdint>

namespace marlet {

// Which global key events the input policies treat as the person's own Command key.
namespace GlobalInputEventPolicy {

inline constexpr std::int64_t leftCommandKeyCode = platform::KeyCode::command;

constexpr bool isPhysicalLeftCommand(std::int64_t keyCode, bool postedByApp) {
    return keyCode == leftCommandKeyCode && !postedByApp;
}

} // namespace GlobalInputEventPolicy
} // namespace marlet
