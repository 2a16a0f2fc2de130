/*
 * Answers every lookup about a quick action from one constant table: stored name, request name,
 * title and symbol. Lookups by action use the enum value as an index, while the lookup by name
 * scans the rows. Titles are localized when asked for, and API errors are turned into text here
 * too.
 */
#include "quick/QuickActionTypes.hpp"

#include "common/Localization.hpp"

#include <algorithm>
#include <array>

namespace marlet {
namespace {

// An empty `wire` means the action has no request name, and `QuickActionUsageStore::record` skips
// such actions.
struct QuickActionRow {
    QuickActionID action;
    std::string_view raw;
    std::optional<std::string_view> wire;
    TableText title;
    std::string_view symbol;
};

// Rows must stand in enum order, because the enum value is the index: `translate` is 2 and must be
// the third row. A row out of place gives its action another's title and symbol. The `raw` names
// are also keys in the stored usage counts, so renaming one leaves its earlier counts unread.
constexpr std::array<QuickActionRow, 12> quickActionRows = {{
    {QuickActionID::copy, "copy", std::nullopt, TableText{"quickActions.action.copy", "Копировать"},
     "doc.on.doc"},
    {QuickActionID::improve, "improve", "improve", TableText{"quickActions.action.improve", "Улучшить"},
     "text.badge.checkmark"},
    {QuickActionID::translate, "translate", "translate",
     TableText{"quickActions.action.translate", "Перевести"}, "character.book.closed"},
    {QuickActionID::shorter, "shorter", "shorter", TableText{"quickActions.action.shorter", "Сократить"},
     "text.line.first.and.arrowtriangle.forward"},
    {QuickActionID::business, "business", "business", TableText{"quickActions.action.business", "Деловой"},
     "briefcase"},
    {QuickActionID::friendly, "friendly", "friendly",
     TableText{"quickActions.action.friendly", "Дружелюбнее"}, "face.smiling"},
    {QuickActionID::naturalEnglish, "naturalEnglish", "natural_english",
     TableText{"quickActions.action.naturalEnglish", "Как носитель"}, "globe"},
    {QuickActionID::summarize, "summarize", "summarize", TableText{"quickActions.action.summarize", "Кратко"},
     "text.alignleft"},
    {QuickActionID::explain, "explain", "explain", TableText{"quickActions.action.explain", "Объяснить"},
     "lightbulb"},
    {QuickActionID::reply, "reply", "reply", TableText{"quickActions.action.reply", "Ответить"},
     "arrowshape.turn.up.left"},
    {QuickActionID::addToDictionary, "addToDictionary", std::nullopt,
     TableText{"quickActions.action.addToDictionary", "В словарь"}, "plus.circle"},
    {QuickActionID::more, "more", std::nullopt, TableText{"quickActions.action.more", "Ещё"}, "ellipsis"},
}};

// A list separate from the table; a new action has to be added to the enum, to the rows and here.
constexpr std::array<QuickActionID, 12> quickActionOrder = {
    QuickActionID::copy,           QuickActionID::improve,         QuickActionID::translate,
    QuickActionID::shorter,        QuickActionID::business,        QuickActionID::friendly,
    QuickActionID::naturalEnglish, QuickActionID::summarize,       QuickActionID::explain,
    QuickActionID::reply,          QuickActionID::addToDictionary, QuickActionID::more};

// The index is not checked, so `action` must be one of the enum's named values.
const QuickActionRow& quickActionRow(QuickActionID action) {
    return quickActionRows[static_cast<std::size_t>(action)];
}

} // namespace

std::span<const QuickActionID> allQuickActionIDs() {
    return quickActionOrder;
}

std::string_view rawValue(QuickActionID action) {
    return quickActionRow(action).raw;
}

// Matches the whole name, case included, against `raw` and not `wire`: "naturalEnglish" is found,
// "natural_english" gives none.
std::optional<QuickActionID> quickActionID(std::string_view raw) {
    const auto found = std::ranges::find(quickActionRows, raw, &QuickActionRow::raw);
    return found == quickActionRows.end() ? std::nullopt : std::optional(found->action);
}

std::string title(QuickActionID action) {
    const auto& row = quickActionRow(action);
    return Localization::string(row.title);
}

std::string hint(QuickActionID action) {
    if (action == QuickActionID::addToDictionary) {
        return Localization::string(
            "quickActions.addToDictionary.hint",
            "Добавить в словарь Marlet — это слово ей незнакомо, и правки его не тронут");
    }
    // The other actions have no hint of their own and show their title.
    return title(action);
}

std::string_view symbolName(QuickActionID action) {
    return quickActionRow(action).symbol;
}

std::optional<std::string_view> wireName(QuickActionID action) {
    return quickActionRow(action).wire;
}

InterfaceText errorDescription(const QuickActionAPIError& error) {
    switch (error.kind) {
    case QuickActionAPIError::Kind::notReady:
        // The text chosen by whoever built the error is passed on unchanged.
        return error.reason;
    case QuickActionAPIError::Kind::invalidRequest:
        return TableText{"quickActions.error.invalidRequest",
                         "Не удалось подготовить преобразование. Попробуйте ещё раз."};
    case QuickActionAPIError::Kind::invalidResponse:
        // Leaves the switch for the final return, which also gives a value outside the enum a
        // text.
        break;
    }
    return TableText{"quickActions.error.invalidResponse",
                     "Marlet не понял ответ облака. Попробуйте ещё раз."};
}

} // namespace marlet
