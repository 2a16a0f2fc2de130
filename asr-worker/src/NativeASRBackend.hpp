#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace marlet {

// What a stream answers.
struct NativeASRBackendResult {
    bool final = false;
    std::string text;
    // Per-window progress records; only the Parakeet streaming stream keeps them.
    std::optional<std::vector<std::vector<std::int64_t>>> steps;
};

// One timed word of a decoded stretch; positions are 16 kHz samples from the stretch's first.
struct NativeASRStretchWord {
    std::string text;
    std::int64_t start = 0;
    std::int64_t end = 0;

    bool operator==(const NativeASRStretchWord&) const = default;
};

// Samples are 32-bit floats in -1..1, mono, 16 kHz. Every operation that may fail throws a
// NativeASRWorkerFailure.
class NativeASRStream {
public:
    virtual ~NativeASRStream() = default;
    virtual std::optional<NativeASRBackendResult> push(std::span<const float> samples) = 0;
    virtual std::optional<NativeASRBackendResult> finish() = 0;
    // Releases the recogniser's resources; a second call does nothing.
    virtual void close() noexcept = 0;
};

class NativeASRBackend {
public:
    virtual ~NativeASRBackend() = default;
    virtual const std::set<std::string>& supportedLanguages() const = 0;
    virtual void warmUp() = 0;
    virtual std::unique_ptr<NativeASRStream> makeStream(const std::string& language) = 0;
};

// Offered by back ends that can re-decode part of a capture beside the streaming session.
class NativeASRDraftDecoding {
public:
    virtual ~NativeASRDraftDecoding() = default;
    virtual std::unique_ptr<NativeASRStream> makeDraftStream() = 0;
};

// Offered by back ends that decode a saved stretch at once, with timed words.
class NativeASRStretchDecoding {
public:
    struct Stretch {
        std::string text;
        std::vector<NativeASRStretchWord> words;
    };

    virtual ~NativeASRStretchDecoding() = default;
    virtual Stretch decodeStretch(std::span<const float> samples) = 0;
};

} // namespace marlet
