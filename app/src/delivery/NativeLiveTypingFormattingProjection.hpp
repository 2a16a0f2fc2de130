#pragma once

#include "common/ParagraphCapital.hpp"
#include "keyexit/DeliveryRepair.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The text live typing really types from the formatted stream: each run of line breaks it refused
// stands as one space (none after white space, and the spaces after the run dropped), and a capital
// that a refused paragraph break caused is put back as spoken. A refusal is pinned to the stream text
// before it; when a later stream revises that text, the projection is not valid and answers the
// stream as it is. Offsets count characters (grapheme clusters). Pure.
struct NativeLiveTypingFormattingProjection {
    struct RefusedRun {
        std::size_t start = 0;
        std::size_t end = 0;
        std::string prefix;

        bool operator==(const RefusedRun&) const = default;
    };

    // The projected text, the stream offset of each of its characters, and whether the runs hold.
    struct Result {
        std::string text;
        std::vector<std::size_t> map;
        bool valid = false;

        bool operator==(const Result&) const = default;
    };

    // The characters that may stand between a refused paragraph break and the capital it caused.
    static constexpr std::u32string_view openingMarks = U"«“„\"'(";

    std::vector<RefusedRun> refused;

    bool hasRefusals() const { return !refused.empty(); }
    bool operator==(const NativeLiveTypingFormattingProjection&) const = default;

    static Result project(std::string_view stream, const std::vector<ParagraphCapital>& capitals,
                          const std::vector<RefusedRun>& refused);
    static std::string projectedText(std::string_view stream, const std::vector<ParagraphCapital>& capitals,
                                     const std::vector<RefusedRun>& refused);
    // Where in the stream the first character not yet written comes from.
    static std::optional<std::size_t> streamOffset(std::string_view written, std::string_view stream,
                                                   const std::vector<ParagraphCapital>& capitals,
                                                   const std::vector<RefusedRun>& refused);
    // Refuses the run of line breaks that the next character to type begins; the new projection, with
    // `refused` extended, or none with `refused` unchanged.
    static std::optional<std::string> refuseLineBreaks(std::string_view stream, std::string_view written,
                                                       const std::vector<ParagraphCapital>& capitals,
                                                       std::vector<RefusedRun>& refused);
};

} // namespace marlet
