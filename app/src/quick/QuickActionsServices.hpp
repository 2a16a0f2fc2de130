#pragma once

#include "platform/desktop/Geometry.hpp"
#include "platform/desktop/RunningApplication.hpp"
#include "platform/desktop/Services.hpp"
#include "quick/QuickActionTypes.hpp"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The quick actions as entries of the system's Services menu: the selected text arrives on a
// pasteboard and the entry runs its action on it, or opens the bar with the further actions. A
// selection that came this way is never written back.
namespace QuickActionsServices {

struct Entry {
    std::string_view message;
    std::optional<QuickActionID> action; // none: the bar with the further actions
};

inline constexpr std::array<Entry, 4> entries{{
    {"improveSelection", QuickActionID::improve},
    {"translateSelection", QuickActionID::translate},
    {"summarizeSelection", QuickActionID::summarize},
    {"moreActions", std::nullopt},
}};
inline constexpr std::size_t maxTextLength = 250000;

// Once at launch, after the application has finished launching.
void registerServices();
std::shared_ptr<platform::ServicesProvider> provider();
// Refusals set the error text the system shows.
void handle(std::optional<QuickActionID> action, platform::Pasteboard& pasteboard, std::string& error);
std::optional<QuickActionSelection> selection(const std::optional<std::string>& text,
                                              const std::optional<platform::RunningApplication>& target,
                                              platform::Point pointer);

} // namespace QuickActionsServices
} // namespace marlet
