#pragma once

#include <optional>
#include <string_view>

namespace marlet {

// What kind of application the person works in: it picks the quick actions offered on a selection
// and the form of a drafted reply.
enum class QuickActionAppCategory { mail, chat, document, browser, generic };

std::string_view rawValue(QuickActionAppCategory category);
std::optional<QuickActionAppCategory> quickActionAppCategory(std::string_view raw);
QuickActionAppCategory categoryForBundleID(std::string_view bundleID);

} // namespace marlet
