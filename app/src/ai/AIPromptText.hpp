#pragma once

#include "platform/foundation/Json.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlet {

enum class AIOperation { quickAction, quickReply, meetingNotes };

std::string_view rawValue(AIOperation operation);
std::optional<AIOperation> operationOf(std::string_view rawValue);

// The prompt catalogue shipped as "prompt_text.json": every prompt text and model parameter the app
// writes prompts from. Immutable once loaded; every field is required.
struct AIPromptText {
    using StringMap = std::map<std::string, std::string, std::less<>>;

    struct Models {
        std::string quality, fast;
    };
    struct QuickAction {
        std::string templateText;
        StringMap actions;
        std::vector<std::string> fastActions;
        std::string schemaName;
        std::int64_t maxOutputTokens = 0;
        std::string reasoningEffort, verbosity;
    };
    struct Sided {
        std::string compose, reply;
        const std::string& side(std::string_view mode) const { return mode == "compose" ? compose : reply; }
    };
    struct Style {
        struct Medium {
            Sided autoRule, letter;
            std::string chat, comment;
        } medium;
        struct Brief {
            std::string reply, autoRule;
        } brief;
        struct Tone {
            Sided autoRule;
            std::string formal, neutral, casual;
        } tone;
        struct Length {
            Sided matchContext;
            std::string shortRule, detailed;
        } length;
        struct Signature {
            std::string chat, none, named;
        } signature;
        std::string customRule;
    };
    struct QuickReply {
        std::string templateText, translateTemplate;
        StringMap taskRules;
        std::string titleRule, personalizationNoisyReply;
        struct ScreenNote {
            std::string compose, other;
        } screenNote;
        StringMap contextSourceNames;
        Style style;
        std::string schemaName;
        std::int64_t maxOutputTokens = 0;
        std::string reasoningEffort, verbosity;
    };
    struct MeetingNotes {
        StringMap prompts;
        struct Input {
            std::string when, duration, participants, vocabulary, otherParty, namesUnknown, microphoneOnly,
                echo, durationSeconds, durationMinutes, durationHours, started;
        } input;
        std::map<std::string, std::int64_t, std::less<>> maxOutputTokens;
        std::string reasoningEffort, verbosity;
    };
    struct ResultText {
        std::string confirmationFallbackWarning, actionTitleRule;
    };

    Models models;
    QuickAction quickAction;
    QuickReply quickReply;
    MeetingNotes meetingNotes;
    ResultText result;

    // Locates and reads the catalogue (the bundle's, else the development copy of a contract run);
    // on any failure one log line and none.
    static std::optional<AIPromptText> load();
    // The first load's result, for the life of the process.
    static std::optional<AIPromptText> shared();
    // The catalogue in `json`; none when a field is missing or of another type.
    static std::optional<AIPromptText> decode(const platform::Json& json);
    // A file key in the form of a field name: snake case to camel case.
    static std::string fieldName(std::string_view key);

    // Placeholders "{{name}}" whose name the map holds are replaced by their values, verbatim.
    static std::string fillTemplate(std::string_view templateText, const StringMap& values);
    static std::string escapeJSONString(std::string_view text);
    // The pairs as a one-line JSON object, in their order.
    static std::string jsonObject(const std::vector<std::pair<std::string, std::string>>& pairs);
};

} // namespace marlet
