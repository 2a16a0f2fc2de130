/*
 * Checks how the prompt catalogue is decoded, found and used. Decoding cases alter a copy of one
 * valid document; the loading tests put files in a bundle or a development folder, set environment
 * variables and then ask load() or shared(). load() tries afresh on every call, while shared()
 * keeps its first outcome, so a test must lay out its files before its first shared(). The last
 * test runs the shipped catalogue through AIPromptPlan::make.
 */
#include "ai/AIPromptText.hpp"

#include "ai/AIPromptPlan.hpp"
#include "ai/tests/AIPromptCatalogueFixture.hpp"
#include "platform/foundation/Environment.hpp"
#include "tests/support/AppTest.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>

namespace marlet {
namespace {

using platform::Json;

TEST(AIPromptTextTest, FileKeysFindFieldsFromSnakeOrCamelCase) {
    struct Case {
        std::string key, field;
    };
    // Underscores at either end are kept and the words between them are joined: _private_key_
    // gives _privateKey_, and the double underscore in a__b counts as one break. A key with no
    // inner underscore comes back as it is, so Models keeps its capital.
    const Case cases[] = {
        {"quick_action", "quickAction"},
        {"quickAction", "quickAction"},
        {"max_output_tokens", "maxOutputTokens"},
        {"MAX_OUTPUT_TOKENS", "maxOutputTokens"},
        {"_private_key_", "_privateKey_"},
        {"a__b", "aB"},
        {"models", "models"},
        {"Models", "Models"},
        {"__", "__"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AIPromptText::fieldName(c.key), c.field) << c.key;
    }
    // The operation lookup takes the snake form alone; the leniency of fieldName does not reach
    // it.
    EXPECT_EQ(operationOf("quick_reply"), AIOperation::quickReply);
    EXPECT_EQ(operationOf("quickReply"), std::nullopt);
    EXPECT_EQ(rawValue(AIOperation::meetingNotes), "meeting_notes");
}

TEST(AIPromptTextTest, EveryFieldIsRequiredAndTyped) {
    auto base = testing::promptCatalogueJson();
    auto text = AIPromptText::decode(base);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->quickAction.actions.count("natural_english"), 1u) << "map keys stay as written";
    EXPECT_EQ(text->quickReply.style.length.matchContext.compose, "length.match.compose");
    EXPECT_EQ(text->meetingNotes.input.otherParty, "other({{name}})");
    EXPECT_EQ(text->meetingNotes.maxOutputTokens.at("notes"), 900);

    struct Case {
        std::string name;
        std::function<void(Json&)> change;
        bool loads;
    };
    // Every case starts from a valid document, so a refusal points to the one thing changed. Type
    // checks reach into map values too: a single wrong entry in a map rejects the whole catalogue.
    const Case cases[] = {
        {"no action title rule", [](Json& j) { j["result"].erase("action_title_rule"); }, false},
        {"token limit as a string", [](Json& j) { j["quick_action"]["max_output_tokens"] = "4000"; }, false},
        {"null text", [](Json& j) { j["models"]["fast"] = nullptr; }, false},
        {"object for a list", [](Json& j) { j["quick_action"]["fast_actions"] = Json::object(); }, false},
        {"number in a string map", [](Json& j) { j["quick_action"]["actions"]["x"] = 1; }, false},
        {"string in a number map", [](Json& j) { j["meeting_notes"]["max_output_tokens"]["x"] = "1"; },
         false},
        {"no sided compose", [](Json& j) { j["quick_reply"]["style"]["tone"]["auto"].erase("compose"); },
         false},
        {"extra keys",
         [](Json& j) {
             j["comment"] = "x";
             j["quick_action"]["note"] = 1;
         },
         true},
        {"camel case keys",
         [](Json& j) {
             // Renames the section and one field inside it, so the camel spelling is tried at two
             // depths. The snake names are erased so that they cannot satisfy the lookup instead.
             j["quickReply"] = j["quick_reply"];
             j.erase("quick_reply");
             j["quickReply"]["maxOutputTokens"] = j["quickReply"]["max_output_tokens"];
             j["quickReply"].erase("max_output_tokens");
         },
         true},
    };
    for (const auto& c : cases) {
        auto json = base;
        c.change(json);
        EXPECT_EQ(AIPromptText::decode(json).has_value(), c.loads) << c.name;
    }
    EXPECT_FALSE(AIPromptText::decode(Json::array()));
}

class AIPromptTextLoadTest : public testing::InstalledAppTest {
protected:
    // The same line is logged for a file that is present but does not parse, as the
    // remembered-failure test shows.
    const std::string missing = "AI prompts: prompt_text.json is missing from the bundle";

    void writeDevelopmentCopy(const Json& json) {
        auto folder = home() / "repo" / "supabase" / "functions" / "ai";
        std::filesystem::create_directories(folder);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a load reads it.
        std::ofstream(folder / "prompt_text.json") << json.dump();
    }
};

// Both copies are valid and the contract run is on, so either could load. The changed quality name
// tells which one did, as the development copy would give Q.
TEST_F(AIPromptTextLoadTest, TheBundleCopyWinsOverTheDevelopmentCopy) {
    auto bundled = testing::promptCatalogueJson();
    bundled["models"]["quality"] = "from-bundle";
    bundle.writeResource("prompt_text.json", bundled.dump());
    writeDevelopmentCopy(testing::promptCatalogueJson());
    platform::Environment::current().set("MARLET_CONTRACT_TEST_RUNTIME", "1");
    platform::Environment::current().set("MARLET_TEST_REPO_ROOT", (home() / "repo").string());
    ASSERT_TRUE(AIPromptText::shared());
    EXPECT_EQ(AIPromptText::shared()->models.quality, "from-bundle");
}

TEST_F(AIPromptTextLoadTest, TheDevelopmentCopyServesOnlyAContractRun) {
    writeDevelopmentCopy(testing::promptCatalogueJson());
    platform::Environment::current().set("MARLET_TEST_REPO_ROOT", (home() / "repo").string());
    // Only the exact text 1 turns the development copy on. The three refused values log one line
    // each and the successful load after them adds none, hence the count of 3.
    for (const char* value : {"yes", "true", "01"}) {
        platform::Environment::current().set("MARLET_CONTRACT_TEST_RUNTIME", value);
        EXPECT_FALSE(AIPromptText::load()) << value;
    }
    platform::Environment::current().set("MARLET_CONTRACT_TEST_RUNTIME", "1");
    auto loaded = AIPromptText::load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->models.quality, "Q");
    EXPECT_EQ(logCount(missing), 3);
}

TEST_F(AIPromptTextLoadTest, AFailedLoadIsRememberedAndLoggedOnce) {
    bundle.writeResource("prompt_text.json", "{ not json");
    EXPECT_FALSE(AIPromptText::shared());
    // A valid file now replaces the bad one, so a second read would succeed and fail the test.
    bundle.writeResource("prompt_text.json", testing::promptCatalogueJson().dump());
    EXPECT_FALSE(AIPromptText::shared()) << "not read again";
    EXPECT_EQ(logCount(missing), 1);
}

TEST_F(AIPromptTextLoadTest, TheShippedCatalogueBuildsEveryPlanWithNothingLeftUnfilled) {
    std::ifstream file(std::filesystem::path(MARLET_SOURCE_DIR) / "app/resources/prompt_text.json");
    std::string bytes((std::istreambuf_iterator<char>(file)), {});
    bundle.writeResource("prompt_text.json", bytes);
    auto text = AIPromptText::shared();
    ASSERT_TRUE(text);
    const std::regex placeholder(R"(\{\{[A-Za-z0-9_]+\}\})");
    // ASSERT leaves just this lambda, so a failed plan does not stop the loops from trying the
    // other combinations. The sample requests hold no braces, so a match cannot come from them.
    auto check = [&](AIOperation operation, const Json& body, const std::string& name) {
        auto plan = AIPromptPlan::make(operation, body, *text);
        ASSERT_TRUE(plan) << name << " " << plan.error().description();
        EXPECT_FALSE(std::regex_search(plan->instructions, placeholder))
            << name << ": " << plan->instructions;
        EXPECT_FALSE(std::regex_search(plan->input, placeholder)) << name << ": " << plan->input;
    };
    for (const char* action : {"improve", "translate", "shorter", "business", "friendly", "natural_english",
                               "summarize", "explain", "reply"}) {
        check(AIOperation::quickAction, {{"action", action}, {"input", {{"text", "hi"}}}}, action);
    }
    // Crosses 4 modes with 3 sources, 12 plans in all, so that a placeholder left in wording used
    // by a single combination still shows.
    for (const char* mode : {"reply", "compose", "translate", "auto"}) {
        for (const char* source : {"selection", "accessibility_window", "window_ocr"}) {
            check(AIOperation::quickReply,
                  {{"mode", mode},
                   {"context", {{"text", "hi"}, {"source", source}}},
                   {"intent", "answer"},
                   {"style",
                    {{"medium", "letter"},
                     {"tone", "auto"},
                     {"length", "match_context"},
                     {"signature", "Ann"},
                     {"custom_rule", "be kind"}}}},
                  std::string(mode) + "/" + source);
        }
    }
    for (const char* kind : {"notes", "summary"}) {
        check(AIOperation::meetingNotes,
              {{"kind", kind},
               {"transcript", "A: hi"},
               {"context",
                {{"started_at", "2024-05-01T10:15:30Z"},
                 {"duration_seconds", 3661},
                 {"participant_name_candidates", {"Ann"}},
                 {"vocabulary_terms", {"Marlet"}},
                 {"known_other_party_name", "Bob"},
                 {"microphone_only", true},
                 {"echo_ratio", 0.2}}}},
              kind);
    }
}

} // namespace
} // namespace marlet
