#pragma once

#include "ai/AIPromptText.hpp"
#include "ai/AIResultShaper.hpp"
#include "platform/foundation/Json.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

struct AIPromptPlanError {
    enum class Kind { invalidBody, promptTextUnavailable };
    Kind kind = Kind::invalidBody;
    std::string key; // of `invalidBody`: the key or key path at fault

    bool operator==(const AIPromptPlanError&) const = default;
    // The case and its payload, for log lines.
    std::string description() const;
};

// Everything needed to write one operation's prompt ourselves, built from the request body the
// gateway would get and the prompt catalogue. Pure functions.
struct AIPromptPlan {
    AIOperation operation = AIOperation::quickAction;
    std::string instructions;
    std::string input;
    std::optional<platform::Json> schema;
    std::optional<std::string> schemaName;
    std::string model;
    std::int64_t maxOutputTokens = 0;
    std::string reasoningEffort;
    std::string verbosity;
    std::string primary;
    std::optional<std::string> meetingKind;
    std::int64_t resultMaxBytes = 0;

    using Result = std::expected<AIPromptPlan, AIPromptPlanError>;

    static Result make(AIOperation operation, const platform::Json& body, const AIPromptText& text);
    static std::expected<std::string, AIPromptPlanError>
    styleRules(std::string_view mode, const platform::Json& style, const AIPromptText& text);
    static std::expected<std::string, AIPromptPlanError> requiredString(const platform::Json* object,
                                                                        std::string_view key);
    static std::expected<platform::Json, AIResultShaper::Failure>
    shapeAnswer(const AIPromptPlan& plan, std::string_view answer, const AIPromptText& text);

    static Result meetingNotesInput(const platform::Json& body, const AIPromptText& text);
    static std::string meetingStartText(const std::string& startedAt, const AIPromptText& text);
    static std::string meetingDurationText(double seconds, const AIPromptText& text);
};

} // namespace marlet
