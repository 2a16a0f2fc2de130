#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace marlet {

// Whether the modifier keys chosen as shortcuts exist on the attached keyboards (a laptop has no
// right Option, say). Advisory only: it never changes a binding.
namespace KeyboardKeys {

enum class Verdict { present, absent, unknown };

// The keyboard-page HID usages of the attached keyboards; none when there is no keyboard. Scanned on
// first use and after `invalidateCache`.
std::optional<std::set<std::uint32_t>> presentUsages();
void invalidateCache();
Verdict verdict(std::int64_t keyCode, const std::optional<std::set<std::uint32_t>>& usages);
// The names of the trigger keys no keyboard has, in trigger order.
std::vector<std::string> missingKeys();
// The status menu's key-missing row; none when nothing is missing.
std::optional<std::string> menuTitle();
// Logs the trigger keys with their verdicts, once at launch.
void checkTriggerKeysAtLaunch();

} // namespace KeyboardKeys
} // namespace marlet
