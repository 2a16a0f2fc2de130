#pragma once

#include "platform/foundation/Json.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace marlet {

// The topic a person gives a feedback message. The receiver of the feedback gets the raw values
// exactly, so they never change.
enum class FeedbackCategory { bug, idea, question };

namespace FeedbackCategories {

inline constexpr std::array<FeedbackCategory, 3> allCases = {FeedbackCategory::bug, FeedbackCategory::idea,
                                                             FeedbackCategory::question};

std::string_view rawValue(FeedbackCategory category);
// The case whose raw value is exactly `raw`; none for any other text.
std::optional<FeedbackCategory> fromRawValue(std::string_view raw);

} // namespace FeedbackCategories

// In JSON a category is its raw value; any other text fails the read.
void to_json(platform::Json& json, FeedbackCategory category);
void from_json(const platform::Json& json, FeedbackCategory& category);

} // namespace marlet
