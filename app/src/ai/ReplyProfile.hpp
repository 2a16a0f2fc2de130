#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace marlet {

// In what form a drafted reply is written. The automatic values are left to the AI to settle.
struct ReplyProfile {
    // `automatic` has the raw value "auto".
    enum class Medium { automatic, letter, chat, comment };
    enum class Tone { automatic, formal, neutral, casual };
    enum class Length { matchIncoming, brief, detailed }; // `brief` has the raw value "short"

    Medium medium = Medium::automatic;
    Tone tone = Tone::automatic;
    Length length = Length::matchIncoming;
    std::string signature;
    std::string extra; // the person's standing rule

    bool operator==(const ReplyProfile&) const = default;

    static std::span<const Medium> allMedia();
    static std::span<const Tone> allTones();
    static std::span<const Length> allLengths();
    static std::string_view rawValue(Medium medium);
    static std::string_view rawValue(Tone tone);
    static std::string_view rawValue(Length length);
    static std::optional<Medium> mediumOf(std::string_view raw);
    static std::optional<Tone> toneOf(std::string_view raw);
    static std::optional<Length> lengthOf(std::string_view raw);
};

} // namespace marlet
