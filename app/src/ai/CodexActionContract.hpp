#pragma once

#include "platform/foundation/Json.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace marlet {

// A follow-up the person's ChatGPT proposes. Nothing proposed is ever carried out by the app.
struct CodexActionProposal {
    enum class Kind { calendarEvent, reminder, contactLookup, bookingResearch };

    Kind kind = Kind::calendarEvent;
    std::string title;
    std::string details;
    std::string startsAt; // as the answer wrote it, not read as a date
    std::string sourceQuote;

    bool operator==(const CodexActionProposal&) const = default;

    static std::span<const Kind> allKinds();
    static std::string_view rawValue(Kind kind);
    static std::optional<Kind> kindOf(std::string_view raw);
    // All five keys with their types and a known kind, else none.
    static std::optional<CodexActionProposal> decode(const platform::Json& item);
};

namespace CodexActionContract {

// The output schema of a Codex screen-action turn, made once.
const platform::Json& schema();

} // namespace CodexActionContract
} // namespace marlet
