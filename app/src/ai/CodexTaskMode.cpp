/*
 * Picks a task mode from the words of a request and gives the instruction and web search
 * permission that belong to it. `detect` lowercases the request and looks through groups of word
 * stems in a fixed order, where the first hit decides. The other two functions depend on the mode
 * alone.
 */
#include "ai/CodexTaskMode.hpp"

#include "platform/foundation/Text.hpp"

#include <array>
#include <span>
#include <string>

namespace marlet::CodexTaskModes {
namespace {

struct CodexModeWords {
    CodexTaskMode mode;
    std::span<const std::string_view> stems;
};

// Stems must be in lower case, since they are compared with lowercased text. A shortened stem
// covers several word forms, as "заброни" does "забронируй", while the trailing space in "book "
// keeps out "bookmark".
constexpr std::array<std::string_view, 9> bookingWords{"заброни",      "бронь",         "подбери билет",
                                                       "подбери отел", "book ",         "reservation",
                                                       "reserve ",     "find a flight", "find a hotel"};
constexpr std::array<std::string_view, 11> contactWords{
    "найди контакт", "найди телефон",   "найди email",    "найди e-mail", "контакты компан", "телефон компан",
    "find contact",  "contact details", "find the phone", "find email",   "find e-mail"};
constexpr std::array<std::string_view, 13> extractionWords{
    "добавь в календар", "вытащи дат", "вытащи задач",   "вытащи договор", "найди договор",
    "события и задачи",  "напоминан",  "calendar",       "reminder",       "extract dates",
    "extract tasks",     "agreements", "add to calendar"};

// The order is the priority when a request fits several groups: "find a hotel and add to calendar"
// becomes `bookingResearch`, not `actionExtraction`.
const std::array<CodexModeWords, 3> codexModeGroups{{
    {CodexTaskMode::bookingResearch, bookingWords},
    {CodexTaskMode::publicContactLookup, contactWords},
    {CodexTaskMode::actionExtraction, extractionWords},
}};

bool isCodexModeWordCharacter(char32_t c) {
    return platform::Text::isLetter(c) || platform::Text::isNumber(c) || c == U'_';
}

// Whether `stem` occurs in `text` where no letter or digit comes right before it: "book " is in
// "book a table", not in "facebook ".
bool startsAWordIn(std::u32string_view text, std::u32string_view stem) {
    // A hit inside a word does not end the search. In "facebook book a table" the hit at 4 follows
    // an "e" and is passed over, and the one at 9 follows a space and counts.
    for (auto at = text.find(stem); at != std::u32string_view::npos; at = text.find(stem, at + 1)) {
        if (at == 0 || !isCodexModeWordCharacter(text[at - 1])) {
            return true;
        }
    }
    return false;
}

// Code points and not bytes, so the element before a hit is a whole character; a Cyrillic letter
// takes two bytes in UTF-8.
std::u32string codexModeText(std::string_view text) {
    const auto points = platform::Text::codePoints(text);
    return {points.begin(), points.end()};
}

} // namespace

CodexTaskMode detect(std::string_view intent) {
    const auto text = codexModeText(platform::Text::lowercased(intent));
    for (const auto& group : codexModeGroups) {
        for (auto stem : group.stems) {
            if (startsAWordIn(text, codexModeText(stem))) {
                return group.mode;
            }
        }
    }
    // Also the answer for an empty request.
    return CodexTaskMode::textOnly;
}

std::string_view instruction(CodexTaskMode mode) {
    switch (mode) {
    case CodexTaskMode::textOnly:
        return "Return ready-to-review text. Do not propose or perform external actions.";
    case CodexTaskMode::actionExtraction:
        return "Extract calendar events, reminders, tasks and agreements as typed proposals. Do not create "
               "them.";
    case CodexTaskMode::publicContactLookup:
        return "Search only for public business contact details. Cite the source in details. Do not contact "
               "anyone.";
    case CodexTaskMode::bookingResearch:
        // Booking shares the final return, which gives the function a result on every path.
        break;
    }
    return "Research bookable options and return a reviewable proposal. Never reserve, purchase, submit or "
           "log in.";
}

// Must agree with `instruction`: these are the two modes whose text asks for a search or research.
bool allowsWebSearch(CodexTaskMode mode) {
    return mode == CodexTaskMode::publicContactLookup || mode == CodexTaskMode::bookingResearch;
}

} // namespace marlet::CodexTaskModes
