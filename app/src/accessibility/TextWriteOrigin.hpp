#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace marlet {

// Who puts a text into another application's field.
class TextWriteOrigin {
public:
    enum Kind {
        dictation,
        dictationRepair,
        voiceCommand,
        screenReply,
        quickReply,
        quickActions,
        history,
        layout,
        polish,
        polishRollback,
        polishRepair,
        layoutUndo,
        layoutUndoRepair,
        layoutManual,
        layoutManualRepair,
        accessibility,
        unknown,
    };

    static constexpr std::array allCases{
        dictation,     dictationRepair, voiceCommand,     screenReply,  quickReply,
        quickActions,  history,         layout,           polish,       polishRollback,
        polishRepair,  layoutUndo,      layoutUndoRepair, layoutManual, layoutManualRepair,
        accessibility, unknown};

    constexpr TextWriteOrigin(Kind kind) : kind_(kind) {}
    constexpr operator Kind() const { return kind_; }

    std::string_view rawValue() const;
    // Exact, case-sensitive match of a raw value; anything else is none.
    static std::optional<TextWriteOrigin> parse(std::string_view raw);

private:
    Kind kind_;
};

} // namespace marlet
