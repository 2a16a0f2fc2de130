#include "accessibility/TextWriteOrigin.hpp"

#include "platform/foundation/RawValues.hpp"

namespace marlet {
namespace {

constexpr platform::RawValues<TextWriteOrigin::Kind, 17> originNames{{{
    {TextWriteOrigin::dictation, "dictation"},
    {TextWriteOrigin::dictationRepair, "dictation-repair"},
    {TextWriteOrigin::voiceCommand, "voice-command"},
    {TextWriteOrigin::screenReply, "screen-reply"},
    {TextWriteOrigin::quickReply, "quick-reply"},
    {TextWriteOrigin::quickActions, "quick-actions"},
    {TextWriteOrigin::history, "history"},
    {TextWriteOrigin::layout, "layout"},
    {TextWriteOrigin::polish, "polish"},
    {TextWriteOrigin::polishRollback, "polish-rollback"},
    {TextWriteOrigin::polishRepair, "polish-repair"},
    {TextWriteOrigin::layoutUndo, "layout-undo"},
    {TextWriteOrigin::layoutUndoRepair, "layout-undo-repair"},
    {TextWriteOrigin::layoutManual, "layout-manual"},
    {TextWriteOrigin::layoutManualRepair, "layout-manual-repair"},
    {TextWriteOrigin::accessibility, "accessibility"},
    {TextWriteOrigin::unknown, "unknown"},
}}};

} // namespace

std::string_view TextWriteOrigin::rawValue() const {
    return originNames.rawValue(kind_);
}

std::optional<TextWriteOrigin> TextWriteOrigin::parse(std::string_view raw) {
    if (auto kind = originNames.parse(raw)) {
        return TextWriteOrigin(*kind);
    }
    return std::nullopt;
}

} // namespace marlet
