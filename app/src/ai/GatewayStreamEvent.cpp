/*
 * Turns one named stream event and its JSON data into a typed event, and reads the token counts
 * that can come with a completed one. A known name with unfitting data gives malformed, while an
 * unknown name gives ignored whatever its data.
 */
#include "ai/GatewayStreamEvent.hpp"

namespace marlet {

std::optional<GatewayUsage> GatewayUsage::parse(const platform::Json* value) {
    if (!value) {
        return std::nullopt;
    }
    auto input = platform::jsonInt(*value, "input_tokens");
    auto output = platform::jsonInt(*value, "output_tokens");
    auto total = platform::jsonInt(*value, "total_tokens");
    auto accounted = platform::jsonInt(*value, "accounted_tokens");
    // Tests presence, not value: a count of 0 is kept, but one missing count discards the other
    // three.
    if (!input || !output || !total || !accounted) {
        return std::nullopt;
    }
    return GatewayUsage{*input, *output, *total, *accounted};
}

GatewayStreamEvent GatewayStreamEvent::decode(std::string_view name, std::string_view data) {
    using enum Kind;
    auto parsed = platform::parseJson(data);
    const platform::Json* map = parsed && parsed->is_object() ? &*parsed : nullptr;
    GatewayStreamEvent event;
    // The pessimistic start: the branches below change it only once their data has proved right.
    event.kind = malformed;
    if (name == "operation.started") {
        event.kind = map ? started : malformed;
    } else if (name == "operation.text_delta") {
        if (auto text = map ? platform::jsonString(*map, "delta") : std::nullopt) {
            event.kind = Kind::delta;
            event.delta = std::move(*text);
        }
    } else if (name == "operation.completed") {
        const auto* result = map ? platform::jsonObject(*map, "result") : nullptr;
        if (result && platform::jsonString(*map, "status") == "succeeded") {
            event.kind = completed;
            // Usage is optional here. Missing or incomplete counts leave the event completed, just
            // without usage.
            auto usage = map->find("usage");
            event.completion = {*result, GatewayUsage::parse(usage == map->end() ? nullptr : &*usage)};
        }
    } else if (name == "operation.failed") {
        if (auto error = GatewayError::parse(data)) {
            event.kind = failed;
            event.error = *error;
        }
    } else if (name == "operation.cancelled") {
        event.kind = map && platform::jsonString(*map, "status") == "cancelled" ? cancelled : malformed;
    } else {
        event.kind = ignored;
    }
    return event;
}

} // namespace marlet
