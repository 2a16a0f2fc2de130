#pragma once

#include "NativeASRBackend.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/runtime/AwaitedAnswer.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace marlet {

// How a stretch job ended: its text and words, or a failure reason.
struct NativePilotStretchOutcome {
    struct Decoded {
        std::string text; // cleaned of recognizer markers
        std::vector<NativeASRStretchWord> words;

        bool operator==(const Decoded&) const = default;
    };
    struct Failed {
        std::string reason;

        bool operator==(const Failed&) const = default;
    };

    std::variant<Decoded, Failed> value;

    static NativePilotStretchOutcome failed(std::string reason) { return {Failed{std::move(reason)}}; }
    // The outcome an event about the job in flight gives: decoded only for a `decoded` event that
    // repeats the job's bytes and digest and carries well-formed text and words.
    static NativePilotStretchOutcome of(const platform::Json& event, std::int64_t bytes,
                                        const std::string& sha256);

    bool operator==(const NativePilotStretchOutcome&) const = default;
};

// One stretch decode job of a finished recording.
struct NativePilotStretch {
    std::string id;
    std::string path;
    std::int64_t offset = 0; // PCM bytes into the data chunk
    std::int64_t bytes = 0;
    std::string sha256;
    // Already put back once after a worker failure.
    bool repeated = false;
    // Called right after the `decode` request was written.
    std::function<void()> sent;
    std::function<void(NativePilotStretchOutcome)> completion;
    // Held from the decode request until the job ends.
    std::optional<platform::AwaitedAnswer> answerAwaited;
};

// What becomes of the job a worker stop hit: sent again once on a fresh worker, or failed.
enum class NativePilotStretchRepair { fail, repeatOnFreshWorker };

} // namespace marlet
