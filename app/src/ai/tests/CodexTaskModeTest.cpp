/*
 * Checks how the words of a request choose a task mode, and what that mode then allows. The chosen
 * mode decides whether web search is permitted and which instruction is given.
 */
#include "ai/CodexTaskMode.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using Mode = CodexTaskMode;

// A word counts only where a word of the request begins: "Book a flight" is booking, but
// "facebook" and "notebook" are not, and "(заброни)" matches while "перезаброни" does not. Case is
// ignored in both alphabets. A request with both a contact and a reminder word becomes a contact
// lookup, as that group is tried first. No match, or an empty request, gives textOnly.
TEST(CodexTaskModeTest, TheFirstGroupWithAWordStartingAWordDecides) {
    struct Case {
        std::string intent;
        Mode expected;
    };
    const Case cases[] = {
        {"Забронируй столик на завтра", Mode::bookingResearch},
        {"please reserve a table", Mode::bookingResearch},
        {"reserved seating", Mode::textOnly},
        {"Book a flight to Rome", Mode::bookingResearch},
        {"reply on facebook about it", Mode::textOnly},
        {"answer what my notebook says", Mode::textOnly},
        {"ответь про facebook и notebook коротко", Mode::textOnly},
        {"найди телефон и поставь напоминание", Mode::publicContactLookup},
        {"поставь напоминание на пятницу", Mode::actionExtraction},
        {"перезаброни нельзя", Mode::textOnly},
        {"(заброни) номер", Mode::bookingResearch},
        {"add to CALENDAR please", Mode::actionExtraction},
        {"put the agreements in a list", Mode::actionExtraction},
        {"find contact details of the bakery", Mode::publicContactLookup},
        {"ответь вежливо", Mode::textOnly},
        {"", Mode::textOnly},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CodexTaskModes::detect(c.intent), c.expected) << c.intent;
    }
}

TEST(CodexTaskModeTest, OnlyLookupsMaySearchTheWeb) {
    struct Case {
        Mode mode;
        bool webSearch;
        std::string_view instructionStart;
    };
    const Case cases[] = {
        {Mode::textOnly, false, "Return ready-to-review text."},
        {Mode::actionExtraction, false, "Extract calendar events, reminders, tasks and agreements"},
        {Mode::publicContactLookup, true, "Search only for public business contact details."},
        {Mode::bookingResearch, true, "Research bookable options"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CodexTaskModes::allowsWebSearch(c.mode), c.webSearch);
        // Only the opening is compared, so the rest of an instruction can be reworded.
        EXPECT_TRUE(CodexTaskModes::instruction(c.mode).starts_with(c.instructionStart))
            << c.instructionStart;
    }
    // The booking text is pinned in full because it forbids reserving, buying, submitting and
    // logging in.
    EXPECT_EQ(CodexTaskModes::instruction(Mode::bookingResearch),
              "Research bookable options and return a reviewable proposal. Never reserve, purchase, submit "
              "or log in.");
}

} // namespace
} // namespace marlet
