#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marlet::NativeLiveTypingReturnOffer {

// What happens to a waiting tail when the person comes back to its field.
enum class Decision { typeAsBefore, offer, typeNothingToOffer };

// The longest wait, in milliseconds, after which the tail is still typed by itself.
inline constexpr std::int64_t typedWithinMilliseconds = 5000;

Decision decide(std::int64_t waitedMilliseconds, bool menuHoldsRemainder);
bool menuHoldsRemainder(const std::optional<std::string>& transcript);
std::string_view logText(Decision decision);

} // namespace marlet::NativeLiveTypingReturnOffer
