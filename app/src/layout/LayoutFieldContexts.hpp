#pragma once

#include "layout/FieldContext.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

class LayoutCorrectionDelivery;
class LayoutFieldProbes;
class LayoutKeyTruth;
class LayoutLiveFlip;
class LayoutPerAppModes;
class LayoutTypingState;

// The per-field context: the typing state of one text field taken out as a value and put back, so a
// run in one of the app's own fields keeps its own words and leaves the foreign field's as it was.
// Each part of the context stays with its owner, which saves and restores it. Main thread.
class LayoutFieldContexts {
public:
    using FieldContext = LayoutSwitcherRecords::FieldContext;
    // Writes a correction into the app's own field: the characters to erase and the text.
    using Writer = std::function<bool(std::int64_t, std::string_view)>;

    // The owners of the context's parts, and the judgement a word of the own field goes to.
    struct Parts {
        LayoutTypingState& typing;
        LayoutPerAppModes& appModes;
        LayoutFieldProbes& probes;
        LayoutLiveFlip& live;
        LayoutKeyTruth& keyTruth;
        LayoutCorrectionDelivery& correction;
    };

    explicit LayoutFieldContexts(Parts parts) : parts_(parts) {}
    LayoutFieldContexts(const LayoutFieldContexts&) = delete;
    LayoutFieldContexts& operator=(const LayoutFieldContexts&) = delete;

    FieldContext captureFieldContext() const;
    void restoreFieldContext(const FieldContext& context);
    // Runs `work` inside the stored context of one of the app's own fields and leaves the foreign
    // field's state as it was.
    void withFieldContext(FieldContext& stored, const std::optional<std::string>& keyTruth, Writer writer,
                          const std::function<void()>& work);
    bool decideOwnFieldWord(FieldContext& stored, const std::string& word, const std::string& boundary,
                            Writer writer, const std::optional<std::string>& keyTruth);

private:
    Parts parts_;
};

} // namespace marlet
