/*
 * Checks how request bodies become prompt plans: which model, instructions, input text and limits
 * come out, and which key is named when a body is refused. The tests share one decoded catalogue
 * of marker texts, so an expected string shows both the entries chosen and their order. Most tests
 * walk a table of cases and print the case with a failure. The last one takes a finished plan a
 * step further and shapes a model's answer with it.
 */
#include "ai/AIPromptPlan.hpp"

#include "ai/tests/AIPromptCatalogueFixture.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Json;

// Decoded on the first call and then shared. It is handed out as const, so no test can change it
// for the next.
const AIPromptText& catalogue() {
    static const AIPromptText text = *AIPromptText::decode(testing::promptCatalogueJson());
    return text;
}

// Folds both outcomes into one string, so a table can hold "built" beside the names of faulty
// keys.
std::string faultOf(AIOperation operation, const Json& body) {
    auto plan = AIPromptPlan::make(operation, body, catalogue());
    return plan ? "built" : plan.error().key;
}

// A null style stands for the default one below. An empty object is not null and is passed on as
// it is, which lets a case send a style without any keys.
Json replyBody(const std::string& mode, const std::string& source, Json style = nullptr) {
    if (style.is_null()) {
        style = {{"medium", "auto"},
                 {"tone", "auto"},
                 {"length", "match_context"},
                 {"signature", ""},
                 {"custom_rule", ""}};
    }
    return {
        {"mode", mode}, {"context", {{"text", "q"}, {"source", source}}}, {"intent", "i"}, {"style", style}};
}

TEST(AIPromptPlanTest, AQuickActionPlanNamesItsModelInputAndLimits) {
    auto improve = AIPromptPlan::make(AIOperation::quickAction,
                                      {{"action", "improve"}, {"input", {{"text", "hi"}}}}, catalogue());
    ASSERT_TRUE(improve);
    // "improve" is not among the catalogue's fast actions and gets the quality model;
    // "natural_english" below is, and gets "F".
    EXPECT_EQ(improve->model, "Q");
    EXPECT_EQ(improve->primary, "text");
    EXPECT_EQ(improve->resultMaxBytes, 80000);
    // The input is compared as text, so the order of keys and the absence of spaces are part of
    // what is checked.
    EXPECT_EQ(improve->input, R"({"action":"improve","selected_text":"hi"})");
    // The action's text fills the template first; the title rule follows on a line of its own.
    EXPECT_EQ(improve->instructions, "QA[do-improve]\naction-title-rule");
    EXPECT_EQ(improve->schema, AIResultShaper::outputSchema("text"));
    EXPECT_EQ(improve->schemaName, "qa-schema");
    EXPECT_EQ(improve->maxOutputTokens, 111);
    EXPECT_EQ(improve->reasoningEffort, "qa-effort");
    EXPECT_EQ(improve->verbosity, "qa-verbosity");
    EXPECT_EQ(improve->meetingKind, std::nullopt);

    auto english =
        AIPromptPlan::make(AIOperation::quickAction,
                           {{"action", "natural_english"}, {"input", {{"text", "a\"b\n"}}}}, catalogue());
    ASSERT_TRUE(english);
    EXPECT_EQ(english->model, "F");
    // The body's "natural_english" goes to the model as "naturalEnglish", and the quote and line
    // feed in the text arrive escaped.
    EXPECT_EQ(english->input, R"({"action":"naturalEnglish","selected_text":"a\"b\n"})");
    // An empty text is accepted. Only a text that is absent or not a string is a fault, as the
    // next test shows.
    EXPECT_TRUE(AIPromptPlan::make(AIOperation::quickAction,
                                   {{"action", "improve"}, {"input", {{"text", ""}}}}, catalogue()));
}

TEST(AIPromptPlanTest, BodyFaultsNameTheirKey) {
    struct Case {
        AIOperation operation;
        Json body;
        std::string fault;
    };
    const auto qa = AIOperation::quickAction;
    const auto qr = AIOperation::quickReply;
    // Starts from a complete style and spoils one key: a null value removes it, another value
    // replaces it. A missing tone is reported as "tone", an unknown one as "style.tone".
    auto style = [](std::string key, Json value) {
        Json s = {{"medium", "letter"},
                  {"tone", "formal"},
                  {"length", "short"},
                  {"signature", ""},
                  {"custom_rule", ""}};
        if (value.is_null()) {
            s.erase(key);
        } else {
            s[key] = value;
        }
        return s;
    };
    // The cases also fix the order of the checks. "shorter" has no text in the catalogue, yet
    // without an input the fault is "text", so the input is looked at before the action. The reply
    // bodies grow by one field at a time, and the fault moves on from "mode" to "text", "source",
    // "intent" and "style". A translation with an empty style is built, because its template takes
    // no style rules.
    const Case cases[] = {
        {qa, Json::object(), "action"},
        {qa, {{"action", 1}, {"input", {{"text", "x"}}}}, "action"},
        {qa, {{"action", "shorter"}, {"input", {{"text", "x"}}}}, "action"},
        {qa, {{"action", "shorter"}}, "text"},
        {qa, {{"action", "improve"}, {"input", {{"text", 5}}}}, "text"},
        {qa, {{"action", "improve"}, {"input", "x"}}, "text"},
        {qr, Json::object(), "mode"},
        {qr, {{"mode", "reply"}}, "text"},
        {qr, {{"mode", "reply"}, {"context", {{"text", "q"}}}}, "source"},
        {qr, {{"mode", "reply"}, {"context", {{"text", "q"}, {"source", "selection"}}}}, "intent"},
        {qr,
         {{"mode", "reply"}, {"context", {{"text", "q"}, {"source", "selection"}}}, {"intent", "i"}},
         "style"},
        {qr, replyBody("joke", "selection"), "mode/source"},
        {qr, replyBody("reply", "clipboard"), "mode/source"},
        {qr, replyBody("reply", "selection", Json::object()), "medium"},
        {qr, replyBody("translate", "selection", Json::object()), "built"},
        {qr, replyBody("reply", "selection", style("medium", "fax")), "style.medium"},
        {qr, replyBody("reply", "selection", style("tone", nullptr)), "tone"},
        {qr, replyBody("reply", "selection", style("tone", "angry")), "style.tone"},
        {qr, replyBody("reply", "selection", style("length", "matchContext")), "style.length"},
        {qr, replyBody("reply", "selection", style("length", nullptr)), "length"},
        {qr, replyBody("reply", "selection", style("signature", nullptr)), "signature"},
        {qr, replyBody("reply", "selection", style("custom_rule", nullptr)), "custom_rule"},
    };
    for (const auto& c : cases) {
        // The body is printed with a failure, since many cases expect the same key.
        EXPECT_EQ(faultOf(c.operation, c.body), c.fault) << c.body.dump();
    }
}

TEST(AIPromptPlanTest, AQuickReplyTakesItsRulesFromModeSourceAndStyle) {
    struct Case {
        std::string mode, source;
        std::string instructions;
    };
    // For a reply, a snapshot adds the "noisy" rule inside the template and a note after it; a
    // selection adds neither. A new message from window text gets its own note and no "noisy"
    // rule. The automatic mode takes the reply side of each style text but its own brief, and a
    // translation gets only its task rule, even from a snapshot.
    const Case cases[] = {
        {"reply", "window_ocr",
         "QR[rule-reply|medium.auto.reply\nbrief.reply\ntone.auto.reply\nlength.match.reply\nsig.none|noisy]+"
         "note-other"},
        {"reply", "selection",
         "QR[rule-reply|medium.auto.reply\nbrief.reply\ntone.auto.reply\nlength.match.reply\nsig.none|]"},
        {"compose", "accessibility_window",
         "QR[rule-compose|medium.auto.compose\ntone.auto.compose\nlength.match.compose\nsig.none|]+note-"
         "compose"},
        {"auto", "selection",
         "QR[rule-auto|medium.auto.reply\nbrief.auto\ntone.auto.reply\nlength.match.reply\nsig.none|]"},
        {"translate", "window_ocr", "TR[rule-translate]"},
    };
    for (const auto& c : cases) {
        auto plan = AIPromptPlan::make(AIOperation::quickReply, replyBody(c.mode, c.source), catalogue());
        // Stops the test here on a refused body, because the lines after it read from the plan.
        ASSERT_TRUE(plan) << c.mode;
        // The title rule closes the instructions in every mode, so it is added here and not
        // repeated in the table.
        EXPECT_EQ(plan->instructions, c.instructions + "\ntitle-rule") << c.mode << "/" << c.source;
        EXPECT_EQ(plan->primary, "reply");
        EXPECT_EQ(plan->resultMaxBytes, 32000);
        EXPECT_EQ(plan->model, "Q");
        EXPECT_EQ(plan->schema, AIResultShaper::outputSchema("reply"));
    }
    // The source is sent under the catalogue's name for it: "window_ocr" in the body becomes "ocr"
    // in the input.
    auto plan = AIPromptPlan::make(AIOperation::quickReply, replyBody("reply", "window_ocr"), catalogue());
    EXPECT_EQ(plan->input, R"({"context_source":"ocr","quoted_message":"q","spoken_intent":"i"})");
}

TEST(AIPromptPlanTest, SignatureAndOwnRuleAreTrimmedAndChatHasNoName) {
    struct Case {
        std::string medium, signature, rule, expected;
    };
    // Chat gives "sig.chat" although a name is set. Three spaces count as no signature, and "  Ann
    // \n" is cut to "Ann" before it fills the text. A blank own rule adds no line at all, while "
    // be kind " comes last, trimmed.
    const Case cases[] = {
        {"chat", "Ann", "", "medium.chat\nbrief.reply\ntone.formal\nlength.short\nsig.chat"},
        {"letter", "   ", "", "medium.letter.reply\nbrief.reply\ntone.formal\nlength.short\nsig.none"},
        {"letter", "  Ann \n", "",
         "medium.letter.reply\nbrief.reply\ntone.formal\nlength.short\nsig.named(Ann)"},
        {"comment", "", " \n ", "medium.comment\nbrief.reply\ntone.formal\nlength.short\nsig.none"},
        {"comment", "", " be kind ",
         "medium.comment\nbrief.reply\ntone.formal\nlength.short\nsig.none\nown(be kind)"},
    };
    for (const auto& c : cases) {
        Json style = {{"medium", c.medium},
                      {"tone", "formal"},
                      {"length", "short"},
                      {"signature", c.signature},
                      {"custom_rule", c.rule}};
        EXPECT_EQ(AIPromptPlan::styleRules("reply", style, catalogue()), c.expected)
            << c.medium << c.signature;
    }
    // A translation asks nothing of the style, so even an empty object gives an empty text and no
    // fault.
    EXPECT_EQ(AIPromptPlan::styleRules("translate", Json::object(), catalogue()), "");
}

// Fills in a fixed transcript "T", so that in the expected inputs all that stands before the blank
// line comes from the context.
Json meetingBody(const std::string& kind, Json context) {
    return {{"kind", kind}, {"transcript", "T"}, {"context", std::move(context)}};
}

TEST(AIPromptPlanTest, MeetingNotesInputHoldsTheContextLinesThenTheTranscript) {
    auto summary =
        AIPromptPlan::make(AIOperation::meetingNotes, meetingBody("summary", Json::object()), catalogue());
    ASSERT_TRUE(summary);
    // With an empty context one line is still written, saying that names are unknown.
    EXPECT_EQ(summary->input, "unknown\n\nT");
    EXPECT_EQ(summary->resultMaxBytes, 16000);
    EXPECT_EQ(summary->primary, "markdown");
    EXPECT_EQ(summary->meetingKind, "summary");
    EXPECT_EQ(summary->instructions, "prompt-summary");
    EXPECT_EQ(summary->maxOutputTokens, 300);
    // Meeting notes come back without an output schema, unlike the two quick operations above.
    EXPECT_EQ(summary->schema, std::nullopt);
    EXPECT_EQ(summary->schemaName, std::nullopt);
    EXPECT_EQ(AIPromptPlan::make(AIOperation::meetingNotes, meetingBody("notes", Json::object()), catalogue())
                  ->resultMaxBytes,
              64000);
    // A kind other than "notes" gets the summary's byte limit, here shown with "odd".
    EXPECT_EQ(AIPromptPlan::make(AIOperation::meetingNotes, meetingBody("odd", Json::object()), catalogue())
                  ->resultMaxBytes,
              16000);

    // Sets every context field at once to fix the order of the lines: start, duration, names,
    // terms, other party, microphone, echo.
    auto full = AIPromptPlan::make(AIOperation::meetingNotes,
                                   meetingBody("notes", {{"started_at", "2024-05-01T10:15:30Z"},
                                                         {"duration_seconds", 3661},
                                                         {"participant_name_candidates", {"Ann", "Bob"}},
                                                         {"vocabulary_terms", {" Marlet", "AI "}},
                                                         {"known_other_party_name", "Bob"},
                                                         {"microphone_only", true},
                                                         {"echo_ratio", 0.256}}),
                                   catalogue());
    ASSERT_TRUE(full);
    // 3661 seconds are 61 minutes after rounding, so 1h01. The terms are trimmed before they are
    // joined. The echo ratio 0.256 is cut to 25 percent, not rounded to 26. With the other party
    // known, the "unknown" line is gone.
    EXPECT_EQ(full->input, "when(2024-05-01|10:15|UTC)\nduration(1h01)\nnames(Ann, Bob)\nterms(Marlet, AI)\n"
                           "other(Bob)\nmic-only\necho(25)\n\nT");
}

TEST(AIPromptPlanTest, AbsentOrMistypedContextFieldsLeaveTheirLineOut) {
    struct Case {
        std::string name;
        Json context;
        std::string lines;
    };
    // A field of the wrong type is passed over, not refused. One number in the list of names drops
    // the whole line, and true does not pass for a number. 7e20 seconds are about 1.17e19 minutes,
    // more than the 9.22e18 a signed 64-bit integer holds, so the line is left out. Echo counts
    // from 0.1 up, and 0.29 gives 28 because the product in binary floating point lies just under
    // 29. A start time keeps its own clock time and names its offset; one without a readable zone
    // is put in whole.
    const Case cases[] = {
        {"zero duration", {{"duration_seconds", 0}}, "unknown"},
        {"negative duration", {{"duration_seconds", -5}}, "unknown"},
        {"duration as text", {{"duration_seconds", "60"}}, "unknown"},
        {"duration as boolean", {{"duration_seconds", true}}, "unknown"},
        {"duration past 64 bits", {{"duration_seconds", 1e300}}, "unknown"},
        {"minutes just past 64 bits", {{"duration_seconds", 7e20}}, "unknown"},
        {"half a second", {{"duration_seconds", 0.5}}, "duration(0s)\nunknown"},
        {"empty names", {{"participant_name_candidates", Json::array()}}, "unknown"},
        {"mixed names", {{"participant_name_candidates", {"Ann", 3}}}, "unknown"},
        {"blank terms", {{"vocabulary_terms", {" "}}}, "unknown"},
        {"empty other party", {{"known_other_party_name", ""}}, "unknown"},
        {"null other party", {{"known_other_party_name", nullptr}}, "unknown"},
        {"other party untrimmed", {{"known_other_party_name", " Bob "}}, "other( Bob )"},
        {"microphone as number", {{"microphone_only", 1}}, "unknown"},
        {"microphone false", {{"microphone_only", false}}, "unknown"},
        {"echo 0.09", {{"echo_ratio", 0.09}}, "unknown"},
        {"echo 0.1", {{"echo_ratio", 0.1}}, "unknown\necho(10)"},
        {"echo 0.29", {{"echo_ratio", 0.29}}, "unknown\necho(28)"},
        {"echo as boolean", {{"echo_ratio", true}}, "unknown"},
        {"echo past 64 bits", {{"echo_ratio", 1e300}}, "unknown"},
        {"start with offset",
         {{"started_at", "2024-05-01T10:15:30+03:00"}},
         "when(2024-05-01|10:15|UTC+03:00)\nunknown"},
        {"start with lower z", {{"started_at", "2024-05-01T10:15z"}}, "when(2024-05-01|10:15|UTC)\nunknown"},
        {"start without zone", {{"started_at", "2024-05-01T10:15:30"}}, "when(2024-05-01T10:15:30)\nunknown"},
        {"offset without colon",
         {{"started_at", "2024-05-01T10:15:30+0300"}},
         "when(2024-05-01T10:15:30+0300)\nunknown"},
    };
    for (const auto& c : cases) {
        auto plan =
            AIPromptPlan::make(AIOperation::meetingNotes, meetingBody("notes", c.context), catalogue());
        ASSERT_TRUE(plan) << c.name;
        // Each case ends with the same transcript, so a faulty context field is shown not to
        // disturb the rest of the input.
        EXPECT_EQ(plan->input, c.lines + "\n\nT") << c.name;
    }
}

TEST(AIPromptPlanTest, DurationsRoundToMinutesAndHours) {
    struct Case {
        double seconds;
        std::string text;
    };
    // Below 30 seconds the fraction is cut off: 29.9 gives 29s. From 30 on the value is rounded to
    // whole minutes, halves upward, before hours are split off: 90 seconds are 1.5 minutes and
    // give 2m, 3570 are 59.5 and give 1h00, not 60m.
    for (const Case& c : {Case{29, "29s"}, Case{29.9, "29s"}, Case{30, "1m"}, Case{89, "1m"}, Case{90, "2m"},
                          Case{3570, "1h00"}, Case{3661, "1h01"}, Case{7200, "2h00"}}) {
        EXPECT_EQ(AIPromptPlan::meetingDurationText(c.seconds, catalogue()), c.text) << c.seconds;
    }
}

TEST(AIPromptPlanTest, MeetingBodyFaults) {
    struct Case {
        Json body;
        std::string fault;
    };
    // "kind" is checked first, then "transcript". A context that is absent or not an object shares
    // its fault with an unusable kind. "tokens-only" is refused although it has an output limit,
    // since it has no prompt; "minutes" has neither.
    const Case cases[] = {
        {Json::object(), "kind"},
        {{{"kind", 1}}, "kind"},
        {{{"kind", "notes"}}, "transcript"},
        {{{"kind", "notes"}, {"transcript", "T"}}, "kind/context"},
        {{{"kind", "notes"}, {"transcript", "T"}, {"context", Json::array()}}, "kind/context"},
        {meetingBody("tokens-only", Json::object()), "kind/context"},
        {meetingBody("minutes", Json::object()), "kind/context"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(faultOf(AIOperation::meetingNotes, c.body), c.fault) << c.body.dump();
    }
    // The readable form puts the key in brackets after the kind of error.
    EXPECT_EQ((AIPromptPlanError{AIPromptPlanError::Kind::invalidBody, "action"}).description(),
              "invalidBody(action)");
}

TEST(AIPromptPlanTest, AnAnswerIsShapedByThePlansLimits) {
    // Taken out of the result as a copy of its own, so that the limit can be changed further down.
    auto plan = *AIPromptPlan::make(AIOperation::quickAction,
                                    {{"action", "improve"}, {"input", {{"text", "hi"}}}}, catalogue());
    auto shaped = AIPromptPlan::shapeAnswer(plan, R"({"text":"ok","needs_confirmation":true,"warning":""})",
                                            catalogue());
    ASSERT_TRUE(shaped);
    // The answer asks for confirmation but gives an empty warning, so the catalogue's fallback
    // text is put in its place.
    EXPECT_EQ((*shaped)["warning"], "fallback");
    // The same answer no longer fits: "ok" alone is 2 bytes. This shows that the limit is read
    // from the plan passed in, not from the operation's usual 80000.
    plan.resultMaxBytes = 1;
    EXPECT_EQ(AIPromptPlan::shapeAnswer(plan, R"({"text":"ok","needs_confirmation":true,"warning":""})",
                                        catalogue()),
              std::unexpected(AIResultShaper::Failure::outputLimitExceeded));
}

} // namespace
} // namespace marlet
