/*
 * Turns a request body and the prompt catalogue into an AIPromptPlan: instructions, JSON input,
 * model, output schema and limits. make() picks the builder for the operation; the two quick
 * builders first validate the body, then look up catalogue texts and fill templates, and finish
 * with setAnswerShape(). The first problem found ends the work with an invalidBody error naming
 * the key. Once the model has answered, shapeAnswer() takes the same plan, so the answer is
 * handled under the key and size limit chosen when the prompt was built.
 */
#include "ai/AIPromptPlan.hpp"

#include "platform/foundation/Text.hpp"

namespace marlet {
namespace {

// Returns a bare std::unexpected, which converts both to a failed Result and to the failed string
// results of styleRules() and requiredString().
std::unexpected<AIPromptPlanError> invalidBody(std::string key) {
    return std::unexpected(AIPromptPlanError{AIPromptPlanError::Kind::invalidBody, std::move(key)});
}

const platform::Json* objectMember(const platform::Json& body, std::string_view key) {
    return platform::jsonObject(body, key);
}

std::string trimmedOf(std::string_view text) {
    return std::string(platform::Text::trimmed(text));
}

// The schema, the model parameters and the limits of a quick action's or a quick reply's answer.
template <class Catalogue>
void setAnswerShape(AIPromptPlan& plan, const Catalogue& catalogue, const char* textKey,
                    std::int64_t maxBytes) {
    plan.schema = AIResultShaper::outputSchema(textKey);
    plan.schemaName = catalogue.schemaName;
    plan.maxOutputTokens = catalogue.maxOutputTokens;
    plan.reasoningEffort = catalogue.reasoningEffort;
    plan.verbosity = catalogue.verbosity;
    plan.primary = textKey;
    plan.resultMaxBytes = maxBytes;
}

// Checks run in a fixed order: action present, text present, action known. A body with an unknown
// action and no text therefore reports "text", not "action".
AIPromptPlan::Result quickActionPlan(const platform::Json& body, const AIPromptText& text) {
    auto action = platform::jsonString(body, "action");
    if (!action) {
        return invalidBody("action");
    }
    auto selected = AIPromptPlan::requiredString(objectMember(body, "input"), "text");
    if (!selected) {
        return std::unexpected(selected.error());
    }
    const auto& catalogue = text.quickAction;
    auto instruction = catalogue.actions.find(*action);
    if (instruction == catalogue.actions.end()) {
        return invalidBody("action");
    }
    // Being listed in fastActions changes nothing but the model; template, limits and schema are
    // the same for fast and other actions.
    bool fast = std::find(catalogue.fastActions.begin(), catalogue.fastActions.end(), *action) !=
                catalogue.fastActions.end();
    AIPromptPlan plan;
    plan.operation = AIOperation::quickAction;
    plan.instructions =
        AIPromptText::fillTemplate(catalogue.templateText, {{"action_instructions", instruction->second}}) +
        "\n" + text.result.actionTitleRule;
    // The selected text travels only in the input, as an escaped JSON string, and stays out of the
    // instructions. The action natural_english is looked up under that name but sent as
    // naturalEnglish; the others are sent unchanged.
    plan.input =
        AIPromptText::jsonObject({{"action", *action == "natural_english" ? "naturalEnglish" : *action},
                                  {"selected_text", *selected}});
    plan.model = fast ? text.models.fast : text.models.quality;
    setAnswerShape(plan, catalogue, "text", 80000);
    return plan;
}

// Validates mode, context, intent and style before any catalogue lookup. A translation must carry
// a style object too, although its contents are not read.
AIPromptPlan::Result quickReplyPlan(const platform::Json& body, const AIPromptText& text) {
    auto mode = platform::jsonString(body, "mode");
    if (!mode) {
        return invalidBody("mode");
    }
    const auto* context = objectMember(body, "context");
    auto quoted = AIPromptPlan::requiredString(context, "text");
    if (!quoted) {
        return std::unexpected(quoted.error());
    }
    auto source = AIPromptPlan::requiredString(context, "source");
    if (!source) {
        return std::unexpected(source.error());
    }
    auto intent = platform::jsonString(body, "intent");
    if (!intent) {
        return invalidBody("intent");
    }
    const auto* style = objectMember(body, "style");
    if (!style) {
        return invalidBody("style");
    }
    const auto& catalogue = text.quickReply;
    auto taskRule = catalogue.taskRules.find(*mode);
    auto sourceName = catalogue.contextSourceNames.find(*source);
    // One error key covers both lookups, so "mode/source" does not tell which of the two was
    // unknown.
    if (taskRule == catalogue.taskRules.end() || sourceName == catalogue.contextSourceNames.end()) {
        return invalidBody("mode/source");
    }
    auto rules = AIPromptPlan::styleRules(*mode, *style, text);
    if (!rules) {
        return std::unexpected(rules.error());
    }
    std::string instructions;
    if (*mode == "translate") {
        instructions =
            AIPromptText::fillTemplate(catalogue.translateTemplate, {{"task_rules", taskRule->second}});
    } else {
        // These two sources mark text taken from the screen. With window_ocr, mode reply gets the
        // noisy-reply rule and the "other" note; mode compose gets no such rule and the compose
        // note. With any other source both strings are empty.
        const bool fromScreen = *source == "accessibility_window" || *source == "window_ocr";
        std::string personalization =
            *mode == "reply" && fromScreen ? catalogue.personalizationNoisyReply : "";
        std::string screenNote =
            fromScreen ? (*mode == "compose" ? catalogue.screenNote.compose : catalogue.screenNote.other)
                       : "";
        // The personalization value must be passed even when empty: fillTemplate() leaves
        // placeholders it has no value for in the text, while an empty value removes them.
        instructions =
            AIPromptText::fillTemplate(catalogue.templateText, {{"task_rules", taskRule->second},
                                                                {"style_rules", *rules},
                                                                {"personalization_rule", personalization}}) +
            screenNote;
    }
    AIPromptPlan plan;
    plan.operation = AIOperation::quickReply;
    plan.instructions = instructions + "\n" + catalogue.titleRule;
    plan.input = AIPromptText::jsonObject(
        {{"context_source", sourceName->second}, {"quoted_message", *quoted}, {"spoken_intent", *intent}});
    plan.model = text.models.quality;
    setAnswerShape(plan, catalogue, "reply", 32000);
    return plan;
}

} // namespace

std::string AIPromptPlanError::description() const {
    return kind == Kind::invalidBody ? "invalidBody(" + key + ")" : "promptTextUnavailable";
}

AIPromptPlan::Result AIPromptPlan::make(AIOperation operation, const platform::Json& body,
                                        const AIPromptText& text) {
    switch (operation) {
    case AIOperation::quickAction:
        return quickActionPlan(body, text);
    case AIOperation::quickReply:
        return quickReplyPlan(body, text);
    // Meeting notes have a builder of their own, reached after the switch.
    case AIOperation::meetingNotes:
        break;
    }
    return meetingNotesInput(body, text);
}

// Collects one rule per setting and joins them with newlines, so the order of the checks is the
// order of lines in the prompt. Mode compose with medium letter, tone formal, length short, a
// blank signature and a blank custom rule gives four lines: the letter's compose side, formal,
// short and the "none" signature. A missing setting reports its bare key, such as "tone"; an
// unknown value reports "style.tone".
std::expected<std::string, AIPromptPlanError>
AIPromptPlan::styleRules(std::string_view mode, const platform::Json& style, const AIPromptText& text) {
    if (mode == "translate") {
        return std::string();
    }
    const auto& rules = text.quickReply.style;
    std::vector<std::string> added;
    auto medium = platform::jsonString(style, "medium");
    if (!medium) {
        return invalidBody("medium");
    }
    // Sided rules have two variants: compose uses its own, and every other mode, auto included,
    // uses the reply side.
    if (*medium == "auto") {
        added.push_back(rules.medium.autoRule.side(mode));
    } else if (*medium == "letter") {
        added.push_back(rules.medium.letter.side(mode));
    } else if (*medium == "chat") {
        added.push_back(rules.medium.chat);
    } else if (*medium == "comment") {
        added.push_back(rules.medium.comment);
    } else {
        return invalidBody("style.medium");
    }
    // Compose adds no brief rule.
    if (mode == "reply") {
        added.push_back(rules.brief.reply);
    } else if (mode == "auto") {
        added.push_back(rules.brief.autoRule);
    }
    auto tone = platform::jsonString(style, "tone");
    if (!tone) {
        return invalidBody("tone");
    }
    if (*tone == "auto") {
        added.push_back(rules.tone.autoRule.side(mode));
    } else if (*tone == "formal" || *tone == "neutral" || *tone == "casual") {
        added.push_back(*tone == "formal"    ? rules.tone.formal
                        : *tone == "neutral" ? rules.tone.neutral
                                             : rules.tone.casual);
    } else {
        return invalidBody("style.tone");
    }
    auto length = platform::jsonString(style, "length");
    if (!length) {
        return invalidBody("length");
    }
    if (*length == "match_context") {
        added.push_back(rules.length.matchContext.side(mode));
    } else if (*length == "short" || *length == "detailed") {
        added.push_back(*length == "short" ? rules.length.shortRule : rules.length.detailed);
    } else {
        return invalidBody("style.length");
    }
    auto signature = platform::jsonString(style, "signature");
    if (!signature) {
        return invalidBody("signature");
    }
    auto trimmedSignature = trimmedOf(*signature);
    // Chat takes precedence over a given signature, yet the signature key must still be present.
    // For the other mediums, a signature of only whitespace counts as none.
    if (*medium == "chat") {
        added.push_back(rules.signature.chat);
    } else if (!trimmedSignature.empty()) {
        added.push_back(AIPromptText::fillTemplate(rules.signature.named, {{"signature", trimmedSignature}}));
    } else {
        added.push_back(rules.signature.none);
    }
    auto customRule = platform::jsonString(style, "custom_rule");
    if (!customRule) {
        return invalidBody("custom_rule");
    }
    // A blank custom rule adds no line. The user's text is inserted verbatim and not scanned
    // again, so a placeholder typed into it stays plain text in the final instructions.
    if (auto trimmedRule = trimmedOf(*customRule); !trimmedRule.empty()) {
        added.push_back(AIPromptText::fillTemplate(rules.customRule, {{"rule", trimmedRule}}));
    }
    return platform::Text::joined(added, "\n");
}

// Accepts a null object, so a missing parent is reported under the child's key: a body without
// "input" yields "text".
std::expected<std::string, AIPromptPlanError> AIPromptPlan::requiredString(const platform::Json* object,
                                                                           std::string_view key) {
    auto value = object ? platform::jsonString(*object, key) : std::nullopt;
    if (!value) {
        return invalidBody(std::string(key));
    }
    return *value;
}

std::expected<platform::Json, AIResultShaper::Failure>
AIPromptPlan::shapeAnswer(const AIPromptPlan& plan, std::string_view answer, const AIPromptText& text) {
    return AIResultShaper::shape(plan.primary, plan.meetingKind, plan.resultMaxBytes, answer,
                                 text.result.confirmationFallbackWarning);
}

} // namespace marlet
