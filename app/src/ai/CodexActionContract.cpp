/*
 * Holds two sides of one contract: schema() describes the JSON a Codex turn is to write, and
 * decode() reads one proposed action back. Both take the kind names from one table, so a kind the
 * schema allows is a kind the reader knows. Unlike the schema, decode() passes over extra keys.
 */
#include "ai/CodexActionContract.hpp"

#include <array>

namespace marlet {
namespace {

constexpr std::array<CodexActionProposal::Kind, 4> codexProposalKinds{
    CodexActionProposal::Kind::calendarEvent, CodexActionProposal::Kind::reminder,
    CodexActionProposal::Kind::contactLookup, CodexActionProposal::Kind::bookingResearch};
// Indexed by the number of the Kind, so the order must follow the enum: contactLookup is 2 and
// gives "contact_lookup". A new kind needs an entry here and in the list above, with both sizes
// raised.
constexpr std::array<std::string_view, 4> codexProposalKindNames{"calendar_event", "reminder",
                                                                 "contact_lookup", "booking_research"};

platform::Json codexStringSchema() {
    return {{"type", "string"}};
}

} // namespace

std::span<const CodexActionProposal::Kind> CodexActionProposal::allKinds() {
    return codexProposalKinds;
}

std::string_view CodexActionProposal::rawValue(Kind kind) {
    return codexProposalKindNames[static_cast<std::size_t>(kind)];
}

// The match is exact, case included: "Reminder" finds nothing.
std::optional<CodexActionProposal::Kind> CodexActionProposal::kindOf(std::string_view raw) {
    for (auto kind : codexProposalKinds) {
        if (rawValue(kind) == raw) {
            return kind;
        }
    }
    return std::nullopt;
}

std::optional<CodexActionProposal> CodexActionProposal::decode(const platform::Json& item) {
    const auto kind = platform::jsonString(item, "kind");
    const auto title = platform::jsonString(item, "title");
    const auto details = platform::jsonString(item, "details");
    const auto startsAt = platform::jsonString(item, "starts_at");
    const auto quote = platform::jsonString(item, "source_quote");
    const auto known = kind ? kindOf(*kind) : std::nullopt;
    if (!known || !title || !details || !startsAt || !quote) {
        return std::nullopt;
    }
    return CodexActionProposal{*known, *title, *details, *startsAt, *quote};
}

const platform::Json& CodexActionContract::schema() {
    // Built on the first call, with other threads waiting until it is ready, then kept, so the
    // returned reference stays valid for later use.
    static const platform::Json made = [] {
        platform::Json kinds = platform::Json::array();
        for (auto name : codexProposalKindNames) {
            kinds.push_back(std::string(name));
        }
        const platform::Json item = {
            {"type", "object"},
            {"properties",
             {{"kind", {{"type", "string"}, {"enum", kinds}}},
              {"title", codexStringSchema()},
              {"details", codexStringSchema()},
              {"starts_at", codexStringSchema()},
              {"source_quote", codexStringSchema()}}},
            {"required", {"kind", "title", "details", "starts_at", "source_quote"}},
            {"additionalProperties", false},
        };
        // Each property is also required, so an answer with nothing to warn of still has to send
        // `warning`, for instance as an empty string. `actions` may be empty but not absent.
        return platform::Json{
            {"type", "object"},
            {"properties",
             {{"action_title", codexStringSchema()},
              {"reply", codexStringSchema()},
              {"output_language", codexStringSchema()},
              {"needs_confirmation", {{"type", "boolean"}}},
              {"warning", codexStringSchema()},
              {"actions", {{"type", "array"}, {"maxItems", 20}, {"items", item}}}}},
            {"required",
             {"action_title", "reply", "output_language", "needs_confirmation", "warning", "actions"}},
            {"additionalProperties", false},
        };
    }();
    return made;
}

} // namespace marlet
