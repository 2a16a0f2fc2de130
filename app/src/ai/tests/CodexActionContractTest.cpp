/*
 * Pins the agreement about proposed actions from both ends: the JSON schema that describes an
 * answer, and the decoder that reads one. The two helpers build a valid proposal and a valid
 * answer, and each case spoils one part of them. One bad proposal refuses the whole answer instead
 * of being dropped, while an answer with no actions at all is still accepted.
 */
#include "ai/CodexActionContract.hpp"

#include "ai/QuickReplyResult.hpp"
#include "ai/tests/EditedJson.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Json;

// Starts from a proposal that decodes, so a refusal in a case can be put down to the one key that
// the case changes.
Json proposalItem(Json changes = Json::object()) {
    Json item = {{"kind", "calendar_event"},
                 {"title", "Созвон"},
                 {"details", "с командой"},
                 {"starts_at", "завтра в 10"},
                 {"source_quote", "давай завтра в 10"}};
    return testing::edited(std::move(item), changes);
}

// A discarded value serves as the mark for leaving the actions key out. A null is different: it is
// written into the answer as null, and the cases below test both.
Json answerWith(Json actions) {
    Json answer = {{"action_title", "Ответ"},
                   {"reply", "Да"},
                   {"output_language", "ru"},
                   {"needs_confirmation", false},
                   {"warning", ""}};
    if (!actions.is_discarded()) {
        answer["actions"] = std::move(actions);
    }
    return answer;
}

TEST(CodexActionContractTest, TheSchemaRequiresEveryKeyAndAllowsNoOther) {
    const Json string = {{"type", "string"}};
    const Json expected = {
        {"type", "object"},
        {"properties",
         {{"action_title", string},
          {"reply", string},
          {"output_language", string},
          {"needs_confirmation", {{"type", "boolean"}}},
          {"warning", string},
          {"actions",
           {{"type", "array"},
            {"maxItems", 20},
            {"items",
             {{"type", "object"},
              {"properties",
               {{"kind",
                 {{"type", "string"},
                  {"enum", {"calendar_event", "reminder", "contact_lookup", "booking_research"}}}},
                {"title", string},
                {"details", string},
                {"starts_at", string},
                {"source_quote", string}}},
              {"required", {"kind", "title", "details", "starts_at", "source_quote"}},
              {"additionalProperties", false}}}}}}},
        {"required",
         {"action_title", "reply", "output_language", "needs_confirmation", "warning", "actions"}},
        {"additionalProperties", false},
    };
    EXPECT_EQ(CodexActionContract::schema(), expected);
    // Needed beside the comparison above, because the JSON library treats 20 and 20.0 as equal. A
    // limit written as a floating-point number would pass there and fail here.
    EXPECT_TRUE(CodexActionContract::schema()["properties"]["actions"]["maxItems"].is_number_integer());
}

TEST(CodexActionContractTest, AnAnswerDecodesOnlyWithEveryProposalWhole) {
    struct Case {
        std::string name;
        Json answer;
        std::optional<std::size_t> proposals; // none: refused
    };
    // Missing and null actions both decode to an empty list. Kinds are matched exactly, so
    // "REMINDER" is refused, and so is a number where a text is due. In the last case the proposal
    // is passed without a list around it.
    const Case cases[] = {
        {"two proposals", answerWith({proposalItem(), proposalItem({{"kind", "booking_research"}})}), 2},
        {"no actions key", answerWith(Json(Json::value_t::discarded)), 0},
        {"null actions", answerWith(nullptr), 0},
        {"kind meeting", answerWith({proposalItem({{"kind", "meeting"}})}), std::nullopt},
        {"kind in capitals", answerWith({proposalItem({{"kind", "REMINDER"}})}), std::nullopt},
        {"no source quote", answerWith({proposalItem({{"source_quote", nullptr}})}), std::nullopt},
        {"a date as a number", answerWith({proposalItem({{"starts_at", 20240101}})}), std::nullopt},
        {"actions as an object", answerWith(proposalItem()), std::nullopt},
    };
    for (const auto& c : cases) {
        auto result = QuickReplyResult::decode(c.answer);
        ASSERT_EQ(result.has_value(), c.proposals.has_value()) << c.name;
        if (result) {
            EXPECT_EQ(result->actions.size(), *c.proposals) << c.name;
        }
    }
    // The proposal in this answer is valid, so the refusal comes from the missing warning: an
    // answer's own keys are required too, even one that is often empty.
    auto answer = answerWith({proposalItem({{"kind", "contact_lookup"}})});
    answer.erase("warning");
    EXPECT_FALSE(QuickReplyResult::decode(answer));

    auto decoded = QuickReplyResult::decode(answerWith({proposalItem()}));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->actions[0], (CodexActionProposal{CodexActionProposal::Kind::calendarEvent, "Созвон",
                                                        "с командой", "завтра в 10", "давай завтра в 10"}));
    ASSERT_EQ(CodexActionProposal::allKinds().size(), 4u);
    // Each kind must survive the way to its text and back, so a new kind that is added to just one
    // of the two conversions is noticed here.
    for (auto kind : CodexActionProposal::allKinds()) {
        EXPECT_EQ(CodexActionProposal::kindOf(CodexActionProposal::rawValue(kind)), kind);
    }
}

} // namespace
} // namespace marlet
