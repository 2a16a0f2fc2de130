#pragma once

#include "platform/desktop/AXElement.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// A virtual text field that stands in for the focused field of the frontmost application and for
// the system's keyboard input source, so that the write machinery can be driven and observed
// without another application. A harness installs a stage in the process-wide slot and switches it
// on; the application never does, so in ordinary use every consulting path behaves as if the stage
// did not exist. The field is a row of character cells (graphemes) with a caret between them;
// accessibility positions are UTF-16 offsets. Content and counters are guarded by a recursive lock,
// so a hook may call back into the stage; the input-source model is the main thread's.
class ComposeStage {
public:
    // One character of the field and who wrote it: "human", or the writer's origin raw value.
    struct Cell {
        std::string ch;
        bool human = false;
        std::string origin;
        bool operator==(const Cell&) const = default;
    };
    // One machine write: who wrote, how many cells it removed (of them, how many were the person's)
    // and what it inserted.
    struct Write {
        std::string origin;
        std::int64_t erased = 0;
        std::string inserted;
        std::int64_t humanErased = 0;
        bool operator==(const Write&) const = default;
    };
    struct PendingSource {
        std::string id;
        std::int64_t countdown = 0;
        bool operator==(const PendingSource&) const = default;
    };
    // What a key of the U.S. layout types under a source: the source ID and the key character give
    // the text, none when the source types it as it is. The layout area hands it in.
    using KeyConversion =
        std::function<std::optional<std::string>(std::string_view sourceID, std::string_view key)>;

    explicit ComposeStage(std::string sourceID);

    // What the focused-element resolution answers while the stage is on.
    std::optional<platform::AXElement> fieldElement;
    // When set, the field's text comes from it instead of the cells.
    std::function<std::string()> fieldRead;
    // When 1 or more, every n-th counted machine write is dropped.
    std::int64_t dropEveryNthWrite = 0;
    // When set, inserts and erases go to them instead of the cells.
    std::function<void(std::string_view)> fieldInsert;
    std::function<void(std::int64_t)> fieldErase;
    // Accessibility reads and writes are answered by the virtual field.
    bool virtualField = false;
    // The virtual field counts as a web terminal input.
    bool virtualTerminalInput = false;
    // The field takes accessibility range writes, and the frontmost application counts as one where
    // synthetic keys are unreliable.
    bool forceAXDelivery = false;
    // Answers polish requests in place of the correction server, `correctorDelay` seconds later;
    // consulted whenever a stage is current, on or off.
    std::function<std::optional<std::string>(const std::string&)> corrector;
    double correctorDelay = 0.1;

    // The input-source model: the selected source, what the source query answers instead, how many
    // keystrokes the keyboard's own source lags behind a selection, the source keys are read in, and
    // whether keys follow the answered source and a reselect takes effect at once.
    std::string realSourceID;
    std::optional<std::string> tisAnswersInstead;
    std::function<std::int64_t()> lagKeystrokes = [] { return std::int64_t{0}; };
    std::string hidSource;
    std::optional<PendingSource> pending;
    bool staleTapTable = false;
    std::int64_t idleReselects = 0;
    std::int64_t tisSelects = 0;

    // The slot and the switch. The switch is one-way: once on, it stays on for the process.
    static bool isActive();
    static void setActive(bool active);
    static std::shared_ptr<ComposeStage> current();
    static void setCurrent(std::shared_ptr<ComposeStage> stage);
    // The stage in the slot while the switch is on.
    static std::shared_ptr<ComposeStage> active();

    std::string text() const;
    // `fieldRead` when set, else `text`.
    std::string fieldText() const;
    std::int64_t caretUTF16() const;
    // The caret goes after the cell in which the offset falls: the start for 0 or less or an empty
    // field, the end for an offset beyond the text.
    void setCaretUTF16(std::int64_t offset);
    void moveCaretToEnd();

    // Machine typing as keystrokes: counted, and dropped whole when its count is a multiple of
    // `dropEveryNthWrite`.
    void typeKeys(std::string_view text, std::string_view origin);
    // A machine insert at the caret: not counted and never dropped.
    void insertText(std::string_view text, std::string_view origin);
    // A machine erase of up to `count` cells before the caret.
    void erase(std::int64_t count, std::string_view origin);
    // An accessibility range replacement: only while `forceAXDelivery` is on and the UTF-16 range
    // maps onto the cells; the caret goes after the inserted text.
    bool replaceRange(std::int64_t location, std::int64_t length, std::string_view text,
                      std::string_view origin);

    // A simulated person: a keystroke (only counted with `plainOnly`) and a Backspace.
    void humanKey(std::string_view character, bool plainOnly);
    void humanBackspace();

    std::vector<Write> writes() const;
    std::vector<Cell> cells() const;
    std::int64_t humanCellCount() const;
    std::int64_t humanErasedTotal() const;
    std::string plainText() const;
    bool hasField() const { return fieldElement.has_value(); }
    std::int64_t machineWriteCount() const;
    std::int64_t droppedChars() const;
    std::int64_t writesAfterFirstDrop() const;
    bool sawDrop() const;
    std::int64_t humanKeystrokes() const;
    std::int64_t humanBackspaces() const;

    // --- The input-source model.
    std::string tisAnswer() const { return tisAnswersInstead.value_or(realSourceID); }
    void selectSource(std::string_view id);
    // A reselection from the idle path: counted once.
    void reselectSource(std::string_view id);
    // One keystroke passes for the source lag.
    void tickKeystroke();
    void resetSource(std::string_view id);
    bool hasPendingSource() const { return pending.has_value(); }
    // The character a key of the U.S. layout gives under the keyboard's own source, and under the
    // answered source when keys follow it.
    std::string typedUnderHIDSource(std::string_view key, const KeyConversion& convert) const;
    std::string typedUnderAnsweredSource(std::string_view key, const KeyConversion& convert) const;

private:
    static std::string typedUnder(std::string_view sourceID, std::string_view key,
                                  const KeyConversion& convert);
    std::size_t cellIndex(std::int64_t utf16Offset) const;
    // Machine cells at the caret; answers whether any went in.
    bool insertCells(std::string_view text, std::string_view origin);

    mutable std::recursive_mutex lock_;
    std::vector<Cell> cells_;
    std::size_t caret_ = 0;
    std::vector<Write> writes_;
    std::int64_t machineWriteCount_ = 0;
    std::int64_t droppedChars_ = 0;
    std::int64_t writesAfterFirstDrop_ = 0;
    bool sawDrop_ = false;
    std::int64_t humanKeystrokes_ = 0;
    std::int64_t humanBackspaces_ = 0;
    std::vector<std::string> plainChars_;
};

} // namespace marlet
