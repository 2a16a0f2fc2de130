#pragma once

#include "common/InterfaceText.hpp"
#include "design/V4Palette.hpp"
#include "feedback/V4FeedbackSheet.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <memory>
#include <string>

namespace marlet {

// The sheet's measures, and the feedback window's size for a visible screen area.
namespace V4FeedbackLayout {
inline constexpr double horizontalPadding = 28;
inline constexpr double topPadding = 36;
inline constexpr double bottomPadding = 24;
ui::Size windowSize(ui::Size visible);
} // namespace V4FeedbackLayout

// The technical-details check box.
struct V4FeedbackCheck {
    bool on = false;
    V4Palette p;
    ui::View body() const;
};

// The diagnostic report as it would go: read-only, selectable, monospaced, scrolling.
struct V4FeedbackReportField {
    std::string text;
    ui::Color ink;
    ui::View body() const;
};

// The feedback sheet drawn from its state: the form, the preview of what will be sent and the sent
// step, with the action bar of the first two.
struct V4FeedbackSheetView {
    std::shared_ptr<V4FeedbackSheet> sheet;
    V4Palette p;

    ui::View body(ui::Context& context) const;

private:
    ui::View header(const InterfaceText& title, const InterfaceText& subtitle) const;
    ui::View fieldLabel(const InterfaceText& text) const;
    ui::View formFields(const V4FeedbackSheet::Fields& f, ui::Context& context) const;
    ui::View messageEditor(const V4FeedbackSheet::Fields& f, ui::Context& context) const;
    ui::View emailField(const V4FeedbackSheet::Fields& f, ui::Context& context) const;
    ui::View technicalDetailsRow(const V4FeedbackSheet::Fields& f) const;
    ui::View attachmentSection(const V4FeedbackSheet::Fields& f) const;
    ui::View attachmentRow(const FeedbackAttachment& attachment, bool held) const;
    ui::View previewSections(const V4FeedbackSheet::Fields& f) const;
    ui::View previewSection(const InterfaceText& title, const std::vector<InterfaceText>& lines,
                            bool scrolls) const;
    ui::View diagnosticReportBlock(const V4FeedbackSheet::Fields& f) const;
    ui::View errorLine(const V4FeedbackSheet::Fields& f) const;
    ui::View actionBar(const V4FeedbackSheet::Fields& f) const;
    ui::View sentStep(const FeedbackReceipt& receipt, bool sentAttachment) const;
    ui::View fieldChrome(ui::View field, bool failed, bool focused) const;
};

} // namespace marlet
