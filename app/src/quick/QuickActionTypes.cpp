#include "quick/QuickActionTypes.hpp"

#include "common/Localization.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <array>

namespace marlet {
namespace {

struct QuickActionRow {
    QuickActionID action;
    std::string_view raw;
    std::optional<std::string_view> wire;
    std::string_view titleKey;
    std::string_view defaultTitle;
    std::string_view symbol;
};

constexpr std::array<QuickActionRow, 12> quickActionRows = {{
    {QuickActionID::copy, "copy", std::nullopt, "quickActions.action.copy", "Копировать", "doc.on.doc"},
    {QuickActionID::improve, "improve", "improve", "quickActions.action.improve", "Улучшить",
     "text.badge.checkmark"},
    {QuickActionID::translate, "translate", "translate", "quickActions.action.translate", "Перевести",
     "character.book.closed"},
    {QuickActionID::shorter, "shorter", "shorter", "quickActions.action.shorter", "Сократить",
     "text.line.first.and.arrowtriangle.forward"},
    {QuickActionID::business, "business", "business", "quickActions.action.business", "Деловой", "briefcase"},
    {QuickActionID::friendly, "friendly", "friendly", "quickActions.action.friendly", "Дружелюбнее",
     "face.smiling"},
    {QuickActionID::naturalEnglish, "naturalEnglish", "natural_english", "quickActions.action.naturalEnglish",
     "Как носитель", "globe"},
    {QuickActionID::summarize, "summarize", "summarize", "quickActions.action.summarize", "Кратко",
     "text.alignleft"},
    {QuickActionID::explain, "explain", "explain", "quickActions.action.explain", "Объяснить", "lightbulb"},
    {QuickActionID::reply, "reply", "reply", "quickActions.action.reply", "Ответить",
     "arrowshape.turn.up.left"},
    {QuickActionID::addToDictionary, "addToDictionary", std::nullopt, "quickActions.action.addToDictionary",
     "В словарь", "plus.circle"},
    {QuickActionID::more, "more", std::nullopt, "quickActions.action.more", "Ещё", "ellipsis"},
}};

constexpr std::array<QuickActionID, 12> quickActionOrder = {
    QuickActionID::copy,           QuickActionID::improve,         QuickActionID::translate,
    QuickActionID::shorter,        QuickActionID::business,        QuickActionID::friendly,
    QuickActionID::naturalEnglish, QuickActionID::summarize,       QuickActionID::explain,
    QuickActionID::reply,          QuickActionID::addToDictionary, QuickActionID::more};

const QuickActionRow& quickActionRow(QuickActionID action) {
    return quickActionRows[static_cast<std::size_t>(action)];
}

constexpr std::array<std::string_view, 5> categoryNames = {"mail", "chat", "document", "browser", "generic"};

struct CategoryTable {
    QuickActionAppCategory category;
    std::array<std::string_view, 7> entries; // empty views past the table's end
};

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

std::span<const QuickActionID> allQuickActionIDs() {
    return quickActionOrder;
}

std::string_view rawValue(QuickActionID action) {
    return quickActionRow(action).raw;
}

std::optional<QuickActionID> quickActionID(std::string_view raw) {
    const auto found = std::ranges::find(quickActionRows, raw, &QuickActionRow::raw);
    return found == quickActionRows.end() ? std::nullopt : std::optional(found->action);
}

std::string title(QuickActionID action) {
    const auto& row = quickActionRow(action);
    return Localization::string(row.titleKey, row.defaultTitle);
}

std::string hint(QuickActionID action) {
    if (action == QuickActionID::addToDictionary) {
        return Localization::string(
            "quickActions.addToDictionary.hint",
            "Добавить в словарь Marlet - это слово ей незнакомо, и правки его не тронут");
    }
    return title(action);
}

std::string_view symbolName(QuickActionID action) {
    return quickActionRow(action).symbol;
}

std::optional<std::string_view> wireName(QuickActionID action) {
    return quickActionRow(action).wire;
}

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
            if (!entry.empty() && lowered.find(entry) != std::string::npos) {
                return table.category;
            }
        }
    }
    return QuickActionAppCategory::generic;
}

std::string errorDescription(const QuickActionAPIError& error) {
    switch (error.kind) {
    case QuickActionAPIError::Kind::notReady:
        return error.message;
    case QuickActionAPIError::Kind::invalidRequest:
        return Localization::string("quickActions.error.invalidRequest",
                                    "Не удалось подготовить преобразование.");
    case QuickActionAPIError::Kind::invalidResponse:
        break;
    }
    return Localization::string("quickActions.error.invalidResponse",
                                "Сервис ответов вернул непонятный ответ. Попробуйте ещё раз.");
}

} // namespace marlet
