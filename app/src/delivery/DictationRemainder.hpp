#pragma once

#include "keyexit/DeliveryRepair.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::DictationRemainder {

using FieldSnapshot = DeliveryRepair::FieldSnapshot;
using Reader = std::function<std::optional<FieldSnapshot>()>;

inline constexpr std::size_t maxRecords = 8;
// A flag; missing, or not a flag, reads as on.
inline constexpr std::string_view enabledKey = "dictationInsertRemainderEnabled";

// What of a dictation reached its field and what is left for a manual insertion.
struct Record {
    std::string inField;
    std::string rest;
    // The rest's first character still has to be fitted to the text before the caret.
    bool seamOpen = false;
    // How many characters of `inField` the field was last seen holding; none when unknown or all.
    std::optional<std::int64_t> seen;

    bool operator==(const Record&) const = default;

    // How many characters of `inField` stand right before the caret, when the field lost the end of
    // the delivered part; `steps` counts the work of the search.
    static std::optional<std::int64_t> prefixBeforeCaret(const Record& record, const FieldSnapshot& snapshot,
                                                         std::int64_t* steps = nullptr);
};

// What to type: the payload (with how many characters of `inField` it types again), or the whole
// dictation for the reason given.
struct Plan {
    enum class Kind { remainder, whole };
    Kind kind = Kind::whole;
    std::string text;         // a remainder's payload
    std::int64_t missing = 0; // a remainder's characters of `inField` typed again
    std::string reason;       // why the whole text

    bool operator==(const Plan&) const = default;
    static Plan remainder(std::string text, std::int64_t missing) {
        return {Kind::remainder, std::move(text), missing, {}};
    }
    static Plan whole(std::string reason) { return {Kind::whole, {}, 0, std::move(reason)}; }
};

// The store is one per process, never persisted, guarded by one lock: any thread may call. What the
// menus and the plate must hear of runs on the main queue.
void record(const std::string& text, const std::string& inField, const std::string& rest, bool seamOpen,
            std::optional<std::int64_t> seen, const std::vector<std::string>& history);
// What the field holds of a recorded dictation now; a text without a record stays without one.
void update(const std::string& text, Record updated);
// The dictation was delivered after all.
void forget(const std::string& text);
// Keeps only the records of the history's texts; `recorded`, a text the history just took again, is
// dropped too, since a new dictation of the same text replaces any earlier record.
void pruneToHistory(const std::vector<std::string>& history,
                    const std::optional<std::string>& recorded = std::nullopt);
std::optional<Record> lookup(const std::string& text);
int recordCount();
std::optional<std::string> rest(const std::string& text);
std::string restActionText();
// The person chose the dictation in the menu.
void noteInsertedFromMenu(const std::string& text);
// The focused field of the frontmost application, or none.
Reader focusedFieldReader();
Plan plan(const std::optional<Record>& record, const std::optional<FieldSnapshot>& snapshot);
// The text to paste for a menu choice: the missing part, or the whole dictation.
std::string textForMenuInsertion(const std::string& text, const Reader& reader);
// The text the plate pastes, or none to insert nothing.
std::optional<std::string> textForPlateInsertion(const std::string& text, const Reader& reader);
// The field holds the last 32 characters of the delivered part or the first 12 of the dictation.
bool fieldHoldsPart(std::string_view inField, std::string_view text, std::string_view value);

} // namespace marlet::DictationRemainder
