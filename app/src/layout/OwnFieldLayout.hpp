#pragma once

#include "layout/FieldContext.hpp"
#include "platform/desktop/AXValue.hpp"
#include "platform/desktop/Application.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

class LayoutSwitcher;
namespace platform::ui {
class TextFieldControl;
}

// Layout correction inside the app's own text fields: local monitors watch the keys typed into its
// windows, a small buffer of its own keeps the word being typed, and at a word boundary the
// switcher's word decision runs in the field's own context and writes straight into the field, in
// process. A double Shift while one of the app's own panels holds the keyboard converts there too.
// Main thread.
class OwnFieldLayout {
public:
    // One key-down as the handler sees it.
    struct Key {
        std::string characters;
        std::int64_t keyCode = 0;
        std::uint64_t flags = 0;
        bool synthetic = false; // posted by the app itself
    };
    struct ConversionRange {
        platform::AXRange range;
        bool selection = false;
    };
    static constexpr std::size_t typedLimit = 64;

    static OwnFieldLayout& shared();
    // Read once per process: off by MARLET_OWN_FIELD_LAYOUT=0 or the setting layoutOwnFieldsOff.
    bool isEnabled();
    static bool isSeparator(std::string_view text);
    // The app's key window is a non-activating panel.
    static bool ownPanelIsKey();
    // The key window's first responder when it is an editable text field that is not a password
    // field.
    static platform::ui::TextFieldControl* focusedTextView();

    void installMonitors();
    // True when the gesture was taken here: one of the app's own panels has the keyboard.
    bool handleDoubleShift(LayoutSwitcher& switcher, bool ownPanelKey, platform::ui::TextFieldControl* view);
    void handleKey(const Key& key, platform::ui::TextFieldControl& view, LayoutSwitcher& switcher);
    void reset(bool clearContext);

    // Replaces `range`, which must hold `expected`, as one undo step of its own; false when the
    // field is not editable, composing, or no longer holds the expected text where it was.
    static bool replace(platform::ui::TextFieldControl& view, platform::AXRange range,
                        std::string_view expected, const std::string& text, bool select);
    static std::optional<ConversionRange> conversionRange(const platform::ui::TextFieldControl& view);

    const std::string& typed() const { return typed_; }
    const std::optional<std::string>& lastTruth() const { return lastTruth_; }
    const LayoutSwitcherRecords::FieldContext& context() const { return context_; }

private:
    struct CaretWord {
        std::string text;
        platform::AXRange range;
    };
    static std::optional<CaretWord> wordBeforeCaret(const platform::ui::TextFieldControl& view);
    void noteField(const platform::ui::TextFieldControl& view);
    void correctAtBoundary(const std::string& separator, platform::ui::TextFieldControl& view,
                           LayoutSwitcher& switcher);
    void convertInOwnField(LayoutSwitcher& switcher, const std::string& converted,
                           platform::ui::TextFieldControl& view, const ConversionRange& range,
                           const std::string& flipped);

    std::string typed_;
    std::optional<std::string> lastTruth_;
    LayoutSwitcherRecords::FieldContext context_;
    std::vector<const void*> fieldIdentity_;
    std::optional<platform::Application::MonitorToken> keyMonitor_;
    std::optional<platform::Application::MonitorToken> clickMonitor_;
    std::optional<bool> enabled_;
    // The monitors hold it weakly: once it is gone they only pass the event on.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace marlet
