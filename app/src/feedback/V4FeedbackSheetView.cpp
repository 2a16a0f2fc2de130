/*
 * Draws the three pages of the feedback sheet from its published fields: the form, the preview and
 * the sent page. The views keep no state of their own beyond keyboard focus; a control calls a
 * method on the sheet, the sheet changes its fields, and the page is drawn from them again. A held
 * reference freezes the inputs, while a send in progress stops clicks on the form and disables the
 * action bar. Button and field actions capture the sheet as a shared pointer, not the view or the
 * fields, because they run after `body` has returned.
 */
#include "feedback/V4FeedbackSheetView.hpp"

#include "common/V4Text.hpp"
#include "design/V4Font.hpp"
#include "feedback/FeedbackAttachmentPolicy.hpp"
#include "feedback/FeedbackDiagnosticReport.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Spinner.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/TextFieldControl.hpp"
#include "settings/kit/V4Badge2.hpp"
#include "settings/kit/V4ButtonStyle.hpp"
#include "settings/kit/V4Seg.hpp"

#include <algorithm>

namespace marlet {
namespace {

using Fields = V4FeedbackSheet::Fields;

ui::Shape feedbackCorners(double radius) {
    return ui::Shape::roundedRectangle(radius, ui::CornerStyle::continuous);
}

ui::View feedbackText(const InterfaceText& text, V4Font::Style style) {
    return V4Font::styled(ui::Text(text), style);
}

// Takes the full width on offer and keeps the content at the leading edge, which is the right one
// in right-to-left languages.
ui::View wide(ui::View view) {
    return view.frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()});
}

// One line at its natural width, so a long translation widens the button and is not cut off.
ui::View buttonLabel(const InterfaceText& text, bool strong = false) {
    return feedbackText(text,
                        {.size = 12.5, .weight = strong ? ui::FontWeight::semibold : ui::FontWeight::regular})
        .lineLimit(1)
        .fixedSize();
}

// A text field of the platform bound to one field of the sheet.
ui::View boundField(bool multiline, const std::string& text, const std::string& identifier,
                    const V4Palette& p, std::function<void(const std::string&)> changed,
                    const std::string& placeholder = {}) {
    // The first lambda builds the control around the starting text; the second sets what can
    // differ from one draw to the next. The second leaves the text alone, since typing flows the
    // other way: the control calls `changed`, which stores the text in the sheet.
    return ui::Hosted<ui::TextFieldControl>(
        [multiline, text, identifier, p] {
            auto field = std::make_unique<ui::TextFieldControl>(
                ui::TextFieldControl::Options{.multiline = multiline}, text);
            field->font = ui::Font::system(12.5);
            field->identifier = identifier;
            field->placeholderColor = p.ter();
            return field;
        },
        [changed = std::move(changed), placeholder, p](ui::TextFieldControl& field) {
            field.placeholder = placeholder;
            field.textColor = p.ink();
            field.onChange = changed;
        });
}

} // namespace

// Leaves 40 points of the visible area free in each direction, never goes below 1 and stops at 620
// by 576. A 1400 by 860 area gives 620 by 576, a 640 by 500 one gives 600 by 460, and a 30 by 30
// one gives 1 by 1 and not a negative size.
ui::Size V4FeedbackLayout::windowSize(ui::Size visible) {
    return {std::min(std::max(visible.width - 40, 1.0), 620.0),
            std::min(std::max(visible.height - 40, 1.0), 576.0)};
}

// The two states differ in more than colour: on is a filled box with a white tick and no border,
// off is a plain box with a thin border. The box takes no clicks itself; the row around it does.
ui::View V4FeedbackCheck::body() const {
    ui::View box = feedbackCorners(5).fill(on ? p.pri() : p.ctl()).frame(18, 18);
    if (on) {
        box = box.overlay(ui::View(ui::Image::system("checkmark"))
                              .font(ui::Font::system(10, ui::FontWeight::bold))
                              .foreground(ui::Color::white()));
    } else {
        box = box.overlay(feedbackCorners(5).strokeBorder(p.ctlLine(), {.lineWidth = 1}));
    }
    // One point down, because the row lines its parts up by their top edges.
    return box.padding({.top = 1});
}

// Shown verbatim, so the report is not looked up as a phrase to translate. The inner view takes
// the full width, so a report of short lines still starts at the leading edge.
ui::View V4FeedbackReportField::body() const {
    return ui::ScrollView(ui::ScrollOptions{.showsIndicators = true},
                          wide(ui::View(ui::Text::verbatim(text))
                                   .font(ui::Font::system(11, std::nullopt, ui::FontDesign::monospaced))
                                   .foreground(ink)
                                   .textSelection()
                                   .padding({8, 10, 8, 10})))
        .accessibilityLabel(V4Text::localized("Diagnostic report"));
}

// The step alone picks the page. Form and preview share one layout of header, scrolling middle and
// action bar, where the middle takes the height left over and the bar stays in view. The sent page
// has no bar and brings its own button.
ui::View V4FeedbackSheetView::body(ui::Context& context) const {
    const Fields& f = sheet->published().get();
    std::vector<ui::View> content;
    switch (f.step.kind) {
    case V4FeedbackStepKind::form:
        content = {header(V4Text("Send feedback"),
                          V4Text("Report a problem, suggest an idea, or ask the Marlet team a question.")),
                   // Each step's page is its own view, so the preview appears anew and asks for its
                   // report.
                   ui::ScrollView(formFields(f, context))
                       .frame({.maxWidth = ui::infinity, .maxHeight = ui::infinity})
                       .id("form"),
                   actionBar(f)};
        break;
    case V4FeedbackStepKind::preview:
        content = {header(V4Text("What will be sent"),
                          V4Text("Review the message, selected file, and technical details. Dictation "
                                 "history and recordings are not included.")),
                   ui::ScrollView(previewSections(f))
                       .frame({.maxWidth = ui::infinity, .maxHeight = ui::infinity})
                       .id("preview"),
                   actionBar(f)};
        break;
    case V4FeedbackStepKind::sent:
        // The receipt is set along with the `sent` step; the default one only keeps the optional
        // from being read without a value.
        content = {sentStep(f.step.receipt.value_or(FeedbackReceipt{}), f.sentAttachment)
                       .padding(ui::EdgeInsets::vertical(12))
                       .frame({.maxWidth = ui::infinity, .maxHeight = ui::infinity})};
        break;
    }
    // The disappear handler stores the last edits when the window goes by a route that does not
    // pass through `done`, such as its close button. It owns a reference, so the sheet is still
    // there when it runs.
    std::shared_ptr<V4FeedbackSheet> held = sheet;
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, std::move(content))
        .padding({.top = V4FeedbackLayout::topPadding,
                  .leading = V4FeedbackLayout::horizontalPadding,
                  .bottom = V4FeedbackLayout::bottomPadding,
                  .trailing = V4FeedbackLayout::horizontalPadding})
        .frame(
            {.maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::topLeading()})
        .onDisappear([held] { held->syncDraft(); })
        .accessibilityIdentifier("feedback-sheet");
}

// The subtitle gives way in width but not in height, so it wraps to as many lines as it needs and
// the scrolling page below gets less room instead.
ui::View V4FeedbackSheetView::header(const InterfaceText& title, const InterfaceText& subtitle) const {
    return wide(ui::VStack(
                    {.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
                    {feedbackText(title, {.size = 22, .weight = ui::FontWeight::bold, .tracking = -0.02})
                         .padding({.bottom = 4}),
                     feedbackText(subtitle, {.size = 12.5, .lineHeight = 1.5})
                         .foreground(p.sec())
                         .fixedSize(false, true)}))
        .padding({.bottom = 10});
}

ui::View V4FeedbackSheetView::fieldLabel(const InterfaceText& text) const {
    return feedbackText(text.uppercased(), {.size = 12, .weight = ui::FontWeight::semibold, .tracking = 0.06})
        .foreground(p.ter())
        .padding({.top = 14, .bottom = 8});
}

ui::View V4FeedbackSheetView::fieldChrome(ui::View field, bool failed, bool focused) const {
    // Failure outranks focus: a field that failed shows the warning colour even while the person
    // is in it, until the sheet clears the flag on the next edit. Either state draws a 1 point
    // line; a field at rest gets 0.5. The border lies over the field, so it must let clicks
    // through.
    const ui::Color border = failed ? p.warn() : focused ? p.accentColor() : p.ctlLine();
    return field.background(feedbackCorners(10).fill(p.ctl()))
        .overlay(feedbackCorners(10)
                     .strokeBorder(border, {.lineWidth = failed || focused ? 1.0 : 0.5})
                     .allowsHitTesting(false));
}

ui::View V4FeedbackSheetView::messageEditor(const Fields& f, ui::Context& context) const {
    // Bound to the editor, which reports its focus here, and read again for the border below.
    ui::State<bool> focused = context.state(false);
    std::shared_ptr<V4FeedbackSheet> held = sheet;
    // The placeholder stays in the tree while hidden, so the editor keeps its place and its focus.
    std::vector<ui::View> layers{
        feedbackText(V4Text("Describe the details so we can help faster…"), {.size = 12.5})
            .foreground(p.ter())
            .padding({7, 14, 7, 14})
            .opacity(f.message.empty() ? 1 : 0)
            .allowsHitTesting(false)
            .accessibilityIdentifier("feedback-placeholder")};
    // Each change goes to `setMessage`, which also clears the failed mark. The editor is disabled
    // under a held reference, because `setMessage` refuses text then and the control would show
    // words the sheet does not have.
    layers.push_back(boundField(true, f.message, "feedback-message", p,
                                [held](const std::string& text) { held->setMessage(text); })
                         .padding({7, 9, 7, 9})
                         .focused(focused.binding())
                         .disabled(f.acceptedReferenceID.has_value())
                         .accessibilityLabel(V4Text::localized("What happened or what is missing")));
    // The height is fixed, so a long message does not push the rest of the form down.
    return fieldChrome(ui::ZStack(ui::Alignment::topLeading(), std::move(layers)).frame(std::nullopt, 132),
                       f.messageValidationFailed, focused.get());
}

ui::View V4FeedbackSheetView::emailField(const Fields& f, ui::Context& context) const {
    ui::State<bool> focused = context.state(false);
    std::shared_ptr<V4FeedbackSheet> held = sheet;
    // Unlike the message editor, this one uses the control's own placeholder. Equal lower and
    // upper limits hold the row at 36 points, with the control at its natural height inside.
    return fieldChrome(boundField(
                           false, f.contact, "feedback-email", p,
                           [held](const std::string& text) { held->setContact(text); }, "name@example.com")
                           .fixedSize(false, true)
                           .padding(ui::EdgeInsets::horizontal(14))
                           .frame({.maxWidth = ui::infinity, .minHeight = 36, .maxHeight = 36})
                           .focused(focused.binding())
                           .disabled(f.acceptedReferenceID.has_value())
                           .accessibilityLabel(V4Text::localized("Email (optional)")),
                       f.contactValidationFailed, focused.get());
}

ui::View V4FeedbackSheetView::technicalDetailsRow(const Fields& f) const {
    const InterfaceText title = V4Text("Include technical details (highly recommended)");
    ui::View row = ui::HStack(
        {.alignment = ui::VerticalAlignment::top, .spacing = 10},
        {V4FeedbackCheck{f.includeDiagnostics, p},
         wide(ui::VStack(
             {.alignment = ui::HorizontalAlignment::leading, .spacing = 2},
             {feedbackText(title, {.size = 12.5, .weight = ui::FontWeight::medium}).foreground(p.ink()),
              feedbackText(V4Text("Marlet and macOS versions, architecture, and memory. No "
                                  "text, audio, or history."),
                           {.size = 12})
                  .foreground(p.sec())
                  .fixedSize(false, true)}))});
    std::shared_ptr<V4FeedbackSheet> held = sheet;
    // The whole row is the button, and the rectangular shape makes the gaps between box and text
    // clickable too. The box is only a drawing, so its state is spoken through the accessibility
    // value, as On or Off.
    return ui::Button(row.contentShape(ui::Shape::rectangle()), [held] { held->toggleIncludeDiagnostics(); })
        .accessibilityLabel(title.resolved())
        .accessibilityValue((f.includeDiagnostics ? V4Text("On") : V4Text("Off")).resolved())
        .accessibilityIdentifier("feedback-details")
        .disabled(f.acceptedReferenceID.has_value())
        .padding({.top = 14});
}

// Under a held reference Replace goes and Remove stays, since removing then finishes the report
// through `finishWithoutFile`. The name is cut in the middle, which keeps the extension of a long
// name in view.
ui::View V4FeedbackSheetView::attachmentRow(const FeedbackAttachment& attachment, bool held) const {
    std::shared_ptr<V4FeedbackSheet> owner = sheet;
    std::vector<ui::View> items{feedbackCorners(7).fill(p.sel()).frame(28, 28).overlay(
                                    ui::View(ui::Image::system(attachment.isImage() ? "photo" : "film"))
                                        .font(ui::Font::system(15, ui::FontWeight::medium))
                                        .foreground(p.accentColor())),
                                ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 1},
                                           {feedbackText(InterfaceText::verbatim(attachment.fileName()),
                                                         {.size = 12.5, .weight = ui::FontWeight::medium})
                                                .foreground(p.ink())
                                                .lineLimit(1)
                                                .truncationMode(ui::TruncationMode::middle),
                                            feedbackText(InterfaceText::written([&] {
                                                             return v4FeedbackAttachmentSummary(attachment);
                                                         }),
                                                         {.size = 11.5})
                                                .foreground(p.sec())}),
                                ui::Spacer(8)};
    if (!held) {
        items.push_back(
            ui::Button(
                buttonLabel(V4Text("Replace")), [owner] { owner->chooseAttachment(); }, V4PlainButtonStyle{p})
                .accessibilityIdentifier("feedback-attachment-replace"));
    }
    // Serves as both tooltip and spoken label, since the button shows only an icon.
    const std::string remove = V4Text::localized("Remove file");
    items.push_back(ui::Button(ui::View(ui::Image::system("xmark.circle.fill"))
                                   .font(ui::Font::system(14, ui::FontWeight::medium))
                                   .foreground(p.ter())
                                   .frame(24, 24)
                                   .contentShape(ui::Shape::rectangle()),
                               [owner] { owner->removeAttachment(); })
                        .help(remove)
                        .accessibilityLabel(remove)
                        .accessibilityIdentifier("feedback-attachment-remove"));
    return ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 10}, std::move(items))
        .padding(ui::EdgeInsets::horizontal(10))
        .frame({.maxWidth = ui::infinity, .minHeight = 46, .maxHeight = 46})
        .background(feedbackCorners(10).fill(p.ctl()))
        .overlay(feedbackCorners(10).strokeBorder(p.ctlLine(), {.lineWidth = 0.5}).allowsHitTesting(false));
}

// Shows either the chosen file or the button to choose one, then the notes that apply. `frozen`
// hides Replace in the row and disables the picker, so this section offers no new file for a
// message the server already has.
ui::View V4FeedbackSheetView::attachmentSection(const Fields& f) const {
    std::shared_ptr<V4FeedbackSheet> held = sheet;
    const bool frozen = f.acceptedReferenceID.has_value();
    std::vector<ui::View> views;
    if (f.attachment) {
        views.push_back(attachmentRow(*f.attachment, frozen));
    } else {
        views.push_back(
            ui::Button(
                wide(ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 7},
                                {ui::View(ui::Image::system("paperclip")),
                                 feedbackText(V4Text("Attach a photo or video"), {.size = 12.5})})),
                [held] { held->chooseAttachment(); }, V4ButtonStyle{p, false})
                .disabled(frozen)
                .accessibilityIdentifier("feedback-attachment-picker"));
    }
    views.push_back(feedbackText(V4Text("PNG or JPEG up to 10 MB; MOV or MP4 up to 25 MB. The "
                                        "original file is sent unchanged and may contain image "
                                        "metadata or video audio."),
                                 {.size = 11.5, .lineHeight = 1.35})
                        .foreground(p.ter())
                        .fixedSize(false, true));
    // A refused file has its own line here, apart from the form's error line, so the file chosen
    // before can stay listed above the reason the new one was turned down.
    if (!f.attachmentErrorText.empty()) {
        views.push_back(feedbackText(f.attachmentErrorText, {.size = 12})
                            .foreground(p.warn())
                            .fixedSize(false, true)
                            .accessibilityIdentifier("feedback-attachment-error"));
    }
    if (frozen) {
        views.push_back(feedbackText(V4Text("Your message is already received. To avoid a "
                                            "duplicate, retry the file or remove it."),
                                     {.size = 11.5, .lineHeight = 1.35})
                            .foreground(p.sec())
                            .fixedSize(false, true));
    }
    return wide(ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 6}, std::move(views)));
}

// Used on both the form and the preview, so a failed check or send explains itself on the page
// where Send was pressed. No error gives an empty view, so the callers add it without a test.
ui::View V4FeedbackSheetView::errorLine(const Fields& f) const {
    if (f.errorText.empty()) {
        return ui::View();
    }
    return feedbackText(f.errorText, {.size = 12})
        .foreground(p.warn())
        .fixedSize(false, true)
        .padding({.top = 10})
        .accessibilityIdentifier("feedback-error");
}

ui::View V4FeedbackSheetView::formFields(const Fields& f, ui::Context& context) const {
    std::shared_ptr<V4FeedbackSheet> held = sheet;
    std::vector<std::pair<FeedbackCategory, InterfaceText>> topics;
    for (FeedbackCategory category : FeedbackCategories::allCases) {
        // The title is given as a closure and not as a finished string, so it can be worked out in
        // the interface language of the moment. The category is copied because the closure
        // outlives the loop.
        topics.emplace_back(category,
                            InterfaceText::written([category] { return v4FeedbackCategoryTitle(category); }));
    }
    std::vector<ui::View> rows{fieldLabel(V4Text("Topic")),
                               wide(ui::View(V4Seg<FeedbackCategory>{topics, f.category, p,
                                                                     [held](const FeedbackCategory& picked) {
                                                                         held->pickCategory(picked);
                                                                     }})
                                        .disabled(f.acceptedReferenceID.has_value())),
                               fieldLabel(V4Text("What happened or what is missing")),
                               messageEditor(f, context),
                               fieldLabel(V4Text("Email (optional)")),
                               emailField(f, context)};
    // Matches the sheet, whose drafts carry no file when attachments are off, so the form offers
    // nothing that would not be sent.
    if (sheet->attachmentsEnabled()) {
        rows.push_back(fieldLabel(V4Text("Photo or video (optional)")));
        rows.push_back(attachmentSection(f));
    }
    rows.push_back(technicalDetailsRow(f));
    rows.push_back(errorLine(f));
    // While a send runs the page takes no clicks, but its fields are not disabled as they are
    // under a held reference. The buttons below are stopped by the action bar itself.
    return wide(ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, std::move(rows)))
        .padding({.bottom = 16})
        .allowsHitTesting(!f.sending);
}

// The first line is drawn stronger than those after it, so callers put the leading fact first: the
// topic above the message, the file name above its size. Lines wrap to the width they get and can
// be selected for copying.
ui::View V4FeedbackSheetView::previewSection(const InterfaceText& title,
                                             const std::vector<InterfaceText>& lines, bool scrolls) const {
    std::vector<ui::View> texts;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ui::View line =
            i == 0
                ? feedbackText(lines[i], {.size = 12.5, .weight = ui::FontWeight::medium, .lineHeight = 1.45})
                      .foreground(p.ink())
                : feedbackText(lines[i], {.size = 12, .lineHeight = 1.45})
                      .foreground(p.sec())
                      .padding({.top = 3});
        texts.push_back(line.fixedSize(false, true).textSelection());
    }
    ui::View body =
        wide(ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, std::move(texts)));
    // Used for the message: in a box 120 points high, a long one cannot push the contact, file and
    // technical details far down the page.
    if (scrolls) {
        body = ui::ScrollView(body).frame(std::nullopt, 120);
    }
    return wide(ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
                           {feedbackText(title.uppercased(),
                                         {.size = 11.5, .weight = ui::FontWeight::semibold, .tracking = 0.07})
                                .foreground(p.ter())
                                .padding({.bottom = 5}),
                            body}))
        .padding(12)
        .background(feedbackCorners(11).fill(p.fill()))
        .overlay(feedbackCorners(11).strokeBorder(p.line(), {.lineWidth = 0.5}).allowsHitTesting(false))
        .padding({.bottom = 8});
}

// Shows the report the sheet holds, or a waiting text in another colour until the answer to
// `requestReportPreview` arrives. The field is 160 points high in both cases, so nothing below it
// moves when the report comes in.
ui::View V4FeedbackSheetView::diagnosticReportBlock(const Fields& f) const {
    std::vector<ui::View> rows{
        feedbackText(InterfaceText(V4Text("Diagnostic report")).uppercased(),
                     {.size = 11.5, .weight = ui::FontWeight::semibold, .tracking = 0.07})
            .foreground(p.ter())
            .padding({.bottom = 5})};
    // The block is shown whether or not the report goes out, so when the service does not send it
    // the person is told.
    if (!sheet->service().sendsReport()) {
        rows.push_back(feedbackText(V4Text("Prepared on this Mac and not sent yet: the server does not "
                                           "accept it yet. Names, paths, apps, and devices are replaced."),
                                    {.size = 12})
                           .foreground(p.sec())
                           .fixedSize(false, true)
                           .padding({.bottom = 8}));
    }
    rows.push_back(
        ui::View(
            V4FeedbackReportField{f.diagnosticReport.value_or(V4Text::localized("Preparing the report…")),
                                  f.diagnosticReport ? p.sec() : p.ter()})
            .frame(std::nullopt, 160)
            .background(feedbackCorners(10).fill(p.ctl()))
            .overlay(
                feedbackCorners(10).strokeBorder(p.ctlLine(), {.lineWidth = 0.5}).allowsHitTesting(false))
            .accessibilityIdentifier("feedback-report"));
    return wide(ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, std::move(rows)));
}

ui::View V4FeedbackSheetView::previewSections(const Fields& f) const {
    // This draft has its message trimmed, as a submission has: "  Hi there " is shown as "Hi
    // there". A contact of blanks only is no contact here, so the Email section is left out.
    const FeedbackDraft shown = sheet->previewDraft();
    std::vector<ui::View> sections{previewSection(
        V4Text("Message"),
        {InterfaceText::written([category = f.category] { return v4FeedbackCategoryTitle(category); }),
         InterfaceText::verbatim(shown.message)},
        true)};
    if (shown.contact) {
        sections.push_back(previewSection(V4Text("Email"), {InterfaceText::verbatim(*shown.contact)}, false));
    }
    if (f.attachment) {
        sections.push_back(
            previewSection(V4Text("Attachment"),
                           {InterfaceText::verbatim(f.attachment->fileName()),
                            // Written as the sheet is built, in the interface language then.
                            InterfaceText::verbatim(v4FeedbackAttachmentSummary(*f.attachment)),
                            V4Text("Original file unchanged; image metadata and video audio are preserved.")},
                           false));
    }
    // Follows the same switch that the draft carries. When it is off, the section stays and says
    // that nothing is included, and `requestReportPreview` asks the service for nothing.
    if (f.includeDiagnostics) {
        std::vector<InterfaceText> summary;
        for (const std::string& line : sheet->service().diagnostics().summaryLines()) {
            summary.push_back(InterfaceText::verbatim(line)); // the report's own lines, as it is sent
        }
        std::vector<ui::View> details{previewSection(V4Text("Technical details"), summary, false),
                                      diagnosticReportBlock(f).padding({.bottom = 8})};
        sections.push_back(wide(
            ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, std::move(details))));
    } else {
        sections.push_back(previewSection(V4Text("Technical details"), {V4Text("Not included")}, false));
    }
    sections.push_back(errorLine(f));
    std::shared_ptr<V4FeedbackSheet> held = sheet;
    // The report is asked for when the page appears and not while it is being built, because the
    // answer changes the fields this page is drawn from. Appearing again in the same visit is
    // harmless: the sheet asks once per visit.
    return wide(
               ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, std::move(sections)))
        .padding({.bottom = 16})
        .onAppear([held] { held->requestReportPreview(); });
}

// Form and preview differ in their leading buttons; Send ends both rows and calls the same method.
// After a failed file upload its label can become Resend file, but the action is still `send`,
// which goes by the draft and request id the session holds.
ui::View V4FeedbackSheetView::actionBar(const Fields& f) const {
    std::shared_ptr<V4FeedbackSheet> held = sheet;
    const bool idle = !f.sending;
    ui::View sendButton =
        ui::Button(
            buttonLabel(f.retryingAttachment ? V4Text("Resend file") : V4Text("Send"), true),
            [held] { held->send(); }, V4ButtonStyle{p, true})
            .disabled(!idle)
            .accessibilityIdentifier("feedback-send");
    std::vector<ui::View> buttons;
    if (f.step.kind == V4FeedbackStepKind::form) {
        // Cancel calls `done`, which stores the draft before closing, so leaving the form does not
        // discard it.
        buttons = {ui::Button(
                       buttonLabel(V4Text("Preview before sending")), [held] { held->showPreview(); },
                       V4ButtonStyle{p, false})
                       .accessibilityIdentifier("feedback-preview"),
                   ui::Spacer(8),
                   ui::Button(
                       buttonLabel(V4Text("Cancel")), [held] { held->done(); }, V4PlainButtonStyle{p})
                       .accessibilityIdentifier("feedback-cancel"),
                   sendButton};
    } else {
        buttons = {ui::Button(
                       buttonLabel(V4Text("Back")), [held] { held->backToForm(); }, V4ButtonStyle{p, false})
                       .accessibilityIdentifier("feedback-back"),
                   ui::Spacer(8), sendButton};
    }
    std::vector<ui::View> rows;
    if (f.sending) {
        rows.push_back(ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 8},
                                  {ui::Spinner().frame(14, 14),
                                   feedbackText(V4Text("Sending…"), {.size = 12}).foreground(p.sec())})
                           .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::trailing()})
                           .accessibilityIdentifier("feedback-sending"));
    }
    // Disabling the row stops Preview, Back and Cancel as well, so the person cannot change the
    // step or close from here before the answer.
    rows.push_back(ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 12}, std::move(buttons))
                       .disabled(!idle));
    // The half-point line along the top edge parts the bar from the page that scrolls above it.
    return wide(ui::VStack({.alignment = ui::HorizontalAlignment::center, .spacing = 10}, std::move(rows)))
        .padding({.top = 16})
        .overlay(ui::Shape::rectangle().fill(p.line()).frame(std::nullopt, 0.5), ui::Alignment::top());
}

// A file is mentioned only when one went with the message; after `finishWithoutFile` the flag is
// false and the plain wording is used.
ui::View V4FeedbackSheetView::sentStep(const FeedbackReceipt& receipt, bool sentAttachment) const {
    // The reference is filled into the phrase and not appended to it, so a translation can place
    // it where its grammar wants: an id of "A1" reads "Reference: A1" in English.
    const V4Text reference = V4Text("Reference: %@").filled({receipt.referenceID});
    std::shared_ptr<V4FeedbackSheet> held = sheet;
    return ui::VStack(
        {.alignment = ui::HorizontalAlignment::center, .spacing = 0},
        {ui::Shape::circle()
             .fill(p.sel())
             .frame(56, 56)
             .overlay(ui::View(ui::Image::system("checkmark"))
                          .font(ui::Font::system(22, ui::FontWeight::semibold))
                          .foreground(p.accentColor()))
             .padding({.bottom = 14}),
         feedbackText(V4Text("Sent — thank you"), {.size = 18, .weight = ui::FontWeight::bold})
             .padding({.bottom = 4}),
         feedbackText(sentAttachment ? V4Text("The Marlet team received your message and file. Keep the "
                                              "reference if you want to follow up.")
                                     : V4Text("The Marlet team will see your message. Keep the reference "
                                              "if you want to follow up."),
                      {.size = 12.5, .lineHeight = 1.5})
             .foreground(p.sec())
             .multilineTextAlignment(ui::TextAlignment::center)
             .fixedSize(false, true),
         feedbackText(reference, {.size = 12.5, .weight = ui::FontWeight::semibold})
             .foreground(p.accentColor())
             .padding(ui::EdgeInsets::horizontal(12))
             .frame(std::nullopt, 30)
             .background(ui::Shape::capsule().fill(p.sel()))
             .padding({.top = 14})
             .accessibilityIdentifier("feedback-reference"),
         ui::Button(
             buttonLabel(V4Text("Done"), true), [held] { held->done(); }, V4ButtonStyle{p, true})
             .padding({.top = 18})
             .accessibilityIdentifier("feedback-done")});
}

} // namespace marlet
