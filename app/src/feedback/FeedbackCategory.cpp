/*
 * Converts categories to and from their raw text; reading searches allCases through rawValue, so
 * both directions share one spelling and a new case must be added to both.
 */
#include "feedback/FeedbackCategory.hpp"

#include <string>

namespace marlet {

std::string_view FeedbackCategories::rawValue(FeedbackCategory category) {
    switch (category) {
    case FeedbackCategory::bug:
        return "bug";
    case FeedbackCategory::idea:
        return "idea";
    case FeedbackCategory::question:
        return "question";
    }
    // Reached only by a value outside the enumeration, such as a bad cast.
    return "bug";
}

std::optional<FeedbackCategory> FeedbackCategories::fromRawValue(std::string_view raw) {
    for (auto category : allCases) {
        if (rawValue(category) == raw) {
            return category;
        }
    }
    return std::nullopt;
}

void to_json(platform::Json& json, FeedbackCategory category) {
    json = std::string(FeedbackCategories::rawValue(category));
}

void from_json(const platform::Json& json, FeedbackCategory& category) {
    // Unknown text throws before `category` is assigned, so a failed read leaves it as it was.
    auto found = FeedbackCategories::fromRawValue(json.get<std::string>());
    if (!found) {
        throw platform::Json::other_error::create(501, "not a feedback category: " + json.get<std::string>(),
                                                  &json);
    }
    category = *found;
}

} // namespace marlet
