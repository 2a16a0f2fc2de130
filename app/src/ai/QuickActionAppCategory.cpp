/*
 * Converts app categories to and from their names, and sorts an application into a category by
 * looking for known identifiers inside its bundle ID.
 */
#include "ai/QuickActionAppCategory.hpp"

#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace marlet {
namespace {

// Must keep the order of the enum, because both conversions use the position: browser is 3, and so
// is its name here.
constexpr std::array<std::string_view, 5> categoryNames = {"mail", "chat", "document", "browser", "generic"};

struct CategoryTable {
    QuickActionAppCategory category;
    std::array<std::string_view, 7> entries; // empty views past the table's end
};

// Entries must be lowercase, since they are compared with a lowercased ID. The document row fills
// all seven places, so an eighth entry needs a larger array.
constexpr std::array<CategoryTable, 4> categoryTables = {{
    {QuickActionAppCategory::mail,
     {"com.apple.mail", "com.microsoft.outlook", "com.readdle.smartemail-macos", "io.canarymail.mac",
      "com.freron.mailmate"}},
    {QuickActionAppCategory::chat,
     {"com.tinyspeck.slackmacgap", "com.microsoft.teams", "ru.keepcoder.telegram", "net.whatsapp.whatsapp",
      "com.hnc.discord", "com.apple.messages"}},
    {QuickActionAppCategory::document,
     {"com.apple.pages", "com.apple.textedit", "com.apple.notes", "notion.id", "md.obsidian",
      "com.microsoft.word", "com.coteditor.coteditor"}},
    {QuickActionAppCategory::browser,
     {"com.apple.safari", "com.google.chrome", "com.brave.browser", "org.mozilla.firefox",
      "company.thebrowser.browser"}},
}};

} // namespace

std::string_view rawValue(QuickActionAppCategory category) {
    return categoryNames[static_cast<std::size_t>(category)];
}

std::optional<QuickActionAppCategory> quickActionAppCategory(std::string_view raw) {
    const auto found = std::ranges::find(categoryNames, raw);
    if (found == categoryNames.end()) {
        return std::nullopt;
    }
    return static_cast<QuickActionAppCategory>(found - categoryNames.begin());
}

QuickActionAppCategory categoryForBundleID(std::string_view bundleID) {
    const std::string lowered = platform::Text::lowercased(bundleID);
    for (const auto& table : categoryTables) {
        for (std::string_view entry : table.entries) {
            // An empty view is found in every string, so without this test the padding of the mail
            // row would claim every application. The match is by substring: "com.microsoft.teams2"
            // contains "com.microsoft.teams" and gives chat.
            if (!entry.empty() && lowered.find(entry) != std::string::npos) {
                return table.category;
            }
        }
    }
    return QuickActionAppCategory::generic;
}

} // namespace marlet
