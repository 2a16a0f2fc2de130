#pragma once

#include "accessibility/TextWriteOrigin.hpp"
#include "accessibility/TextWriteRoute.hpp"
#include "platform/runtime/Date.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// A written text described without the text itself.
struct TextWriteTraceMetadata {
    std::int64_t characters = 0;
    std::int64_t utf16Units = 0;
    std::int64_t lines = 0;
    std::string signature;

    bool operator==(const TextWriteTraceMetadata&) const = default;
};

// The application a text was written into.
struct TextWriteTraceTarget {
    std::optional<std::int32_t> pid;
    std::optional<std::string> bundleID;

    bool operator==(const TextWriteTraceTarget&) const = default;
};

// One text write into another application.
struct TextWriteTraceToken {
    std::string id;
    TextWriteOrigin origin = TextWriteOrigin::unknown;
    TextWriteRoute route = TextWriteRoute::keyEvent;
    TextWriteTraceMetadata metadata;
    std::int64_t erasedCharacters = 0;
    TextWriteTraceTarget target;
    platform::Date startedAt;
    bool isLive = false; // whether observe and end write lines for it

    bool operator==(const TextWriteTraceToken&) const = default;
};

// The announcement of every text write into another application. It counts the writes, so callers
// can tell whether anything was written between two moments, and hands out tokens that are all
// inactive: nothing of a write reaches the log. Texts are named in log lines by their signature.
class TextWriteTrace {
public:
    TextWriteTrace() = delete;

    // The setting that lets the quick panel write its diagnostic lines; absent reads false.
    static constexpr std::string_view defaultsKey = "textWriteTrace";

    // The token every write gets: "off", origin unknown, route key-event, nothing measured.
    static const TextWriteTraceToken& inactiveToken();

    // Counts the write and returns the inactive token, whatever the arguments say. Any thread.
    static TextWriteTraceToken begin(std::string_view text, TextWriteRoute route, TextWriteOrigin origin,
                                     std::int64_t erasedCharacters, std::optional<std::int32_t> targetPid);
    // The write epoch: how many writes began in this process. Any thread.
    static std::uint64_t writeCount();

    // Observations and outcomes are produced only for live tokens, and this system has none.
    static void observe(const TextWriteTraceToken& token, const std::function<std::string()>& message);
    static void end(const TextWriteTraceToken& token, const std::function<std::string()>& outcome,
                    bool compareTarget);

    // 16 lower-case hexadecimal digits of an HMAC-SHA256 over the text with a key made anew for
    // every run: equal texts sign alike within a run, and the text cannot be recovered.
    static std::string signature(std::string_view text);

    static bool isEnabled();
};

} // namespace marlet
