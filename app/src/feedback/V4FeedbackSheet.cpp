/*
 * Keeps the form's fields and moves them between three steps: filling in, preview and sent. An
 * edit changes the published fields first and is then stored in the session, which hands back the
 * request id to send under. Sending validates, stores the draft and passes that snapshot to the
 * service; the answer comes back to `sendSucceeded` or `sendFailed`. When the message arrived but
 * its file did not, the sheet holds the reference: topic, text and details are then frozen, and
 * the report ends by sending again or by finishing without the file.
 */
#include "feedback/V4FeedbackSheet.hpp"

#include "common/ByteCount.hpp"
#include "common/V4Text.hpp"
#include "feedback/FeedbackEmailPolicy.hpp"
#include "feedback/FeedbackErrorMessage.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Text.hpp"

namespace marlet {
namespace {

std::string trimmedText(const std::string& text) {
    return std::string(platform::Text::trimmed(std::string_view(text)));
}

} // namespace

std::string v4FeedbackCategoryTitle(FeedbackCategory category) {
    switch (category) {
    case FeedbackCategory::bug:
        return V4Text::localized("Problem");
    case FeedbackCategory::idea:
        return V4Text::localized("Idea");
    case FeedbackCategory::question:
        return V4Text::localized("Question");
    }
    return V4Text::localized("Problem");
}

std::string v4FeedbackAttachmentSummary(const FeedbackAttachment& attachment) {
    return (attachment.isImage() ? V4Text::localized("Image") : V4Text::localized("Video")) + " · " +
           formatByteCount(attachment.sizeBytes, 0);
}

V4FeedbackSheet::V4FeedbackSheet(std::shared_ptr<FeedbackService> service, std::function<void()> closeAction,
                                 std::function<void(bool)> sendingChanged,
                                 std::shared_ptr<FeedbackFormSession> session, bool attachmentsEnabled)
    : service_(std::move(service)), closeAction_(std::move(closeAction)),
      sendingChanged_(std::move(sendingChanged)), session_(std::move(session)),
      attachmentsEnabled_(attachmentsEnabled) {
    const FeedbackFormSnapshot snapshot = session_->snapshot();
    Fields start;
    start.category = snapshot.draft.category;
    start.message = snapshot.draft.message;
    start.contact = snapshot.draft.contact.value_or("");
    start.includeDiagnostics = snapshot.draft.includeDiagnostics;
    if (attachmentsEnabled_) {
        start.attachment = snapshot.draft.attachment;
    }
    start.requestID = snapshot.requestID;
    start.acceptedReferenceID = snapshot.acceptedReferenceID;
    // A held reference means an earlier send delivered the message without its file, so the new
    // sheet opens ready to send the file again.
    start.retryingAttachment = snapshot.acceptedReferenceID.has_value();
    fields_.set(std::move(start));
}

// The contact is trimmed in both modes and a blank one becomes none: "  " gives no contact. The
// message is trimmed only on request, so storing "Hi " in mid-sentence keeps the space for a
// reopened window.
FeedbackDraft V4FeedbackSheet::draft(bool trimMessage) const {
    const Fields& f = fields();
    FeedbackDraft made;
    made.category = f.category;
    made.message = trimMessage ? trimmedText(f.message) : f.message;
    std::string contact = trimmedText(f.contact);
    if (!contact.empty()) {
        made.contact = std::move(contact);
    }
    made.includeDiagnostics = f.includeDiagnostics;
    if (attachmentsEnabled_) {
        made.attachment = f.attachment;
    }
    return made;
}

FeedbackDraft V4FeedbackSheet::previewDraft() const {
    return draft(true);
}

FeedbackFormSnapshot V4FeedbackSheet::syncDraft() {
    return session_->update(draft(false));
}

// The request id is read back after the draft is stored, so the fields carry the id the session
// now has for it. The guard leaves both alone while an answer is pending or a reference is held,
// because the session finishes a report by that id.
void V4FeedbackSheet::draftChanged() {
    if (fields().sending || fields().acceptedReferenceID) {
        return;
    }
    change([](Fields& f) { f.retryingAttachment = false; });
    const platform::Uuid requestID = syncDraft().requestID;
    change([&](Fields& f) { f.requestID = requestID; });
}

void V4FeedbackSheet::pickCategory(FeedbackCategory category) {
    if (fields().acceptedReferenceID) {
        return;
    }
    change([&](Fields& f) {
        f.category = category;
        f.errorText = {};
    });
    draftChanged();
}

void V4FeedbackSheet::setMessage(std::string message) {
    // An unchanged text is not an edit: it leaves the error line, the failure mark and the request
    // id alone.
    if (fields().acceptedReferenceID || message == fields().message) {
        return;
    }
    change([&](Fields& f) {
        f.message = std::move(message);
        f.errorText = {};
        f.messageValidationFailed = false;
    });
    draftChanged();
}

void V4FeedbackSheet::setContact(std::string contact) {
    if (fields().acceptedReferenceID || contact == fields().contact) {
        return;
    }
    change([&](Fields& f) {
        f.contact = std::move(contact);
        f.errorText = {};
        f.contactValidationFailed = false;
    });
    draftChanged();
}

void V4FeedbackSheet::toggleIncludeDiagnostics() {
    if (fields().acceptedReferenceID) {
        return;
    }
    change([](Fields& f) { f.includeDiagnostics = !f.includeDiagnostics; });
    syncDraft();
    draftChanged();
}

// Stops at the first failure, message before contact, because both share one error line. The count
// is of graphemes in the trimmed text: " ab " is 2 and fails, "abc" is 3 and passes, and an emoji
// built of several code points counts as one. Success leaves an old error text standing;
// `showPreview` and `send` clear it themselves.
bool V4FeedbackSheet::validate() {
    change([](Fields& f) {
        f.messageValidationFailed = false;
        f.contactValidationFailed = false;
    });
    const std::string message = trimmedText(fields().message);
    if (platform::Text::graphemeCount(message) < 3) {
        change([&](Fields& f) {
            f.messageValidationFailed = true;
            f.errorText = message.empty() ? V4Text("Add a description so we know what needs attention.")
                                          : V4Text("Please add a little more detail.");
        });
        return false;
    }
    const std::string contact = trimmedText(fields().contact);
    if (!contact.empty() && !FeedbackEmailPolicy::isValid(contact)) {
        change([](Fields& f) {
            f.contactValidationFailed = true;
            f.errorText = V4Text("Enter a valid email address.");
        });
        return false;
    }
    return true;
}

void V4FeedbackSheet::showPreview() {
    if (!validate()) {
        return;
    }
    syncDraft();
    // A new visit number makes answers to earlier visits stale, and dropping the old report lets
    // this visit ask for its own.
    ++previewVisit_;
    change([](Fields& f) {
        f.errorText = {};
        f.diagnosticReport.reset();
        f.step = {V4FeedbackStepKind::preview, std::nullopt};
    });
}

void V4FeedbackSheet::backToForm() {
    change([](Fields& f) {
        f.step = {V4FeedbackStepKind::form, std::nullopt};
        f.errorText = {};
    });
}

// The visit is noted before the service is asked, so a page that appears twice asks once. The
// first preview is visit 1; after Back and a second preview the visit is 2, so a late answer for 1
// is dropped and 2 asks anew. The weak reference lets the sheet go while a report is being
// prepared.
void V4FeedbackSheet::requestReportPreview() {
    if (!fields().includeDiagnostics || fields().diagnosticReport || reportAskedForVisit_ == previewVisit_) {
        return;
    }
    reportAskedForVisit_ = previewVisit_;
    std::weak_ptr<V4FeedbackSheet> weak = weak_from_this();
    service_->previewReport([weak, visit = previewVisit_](std::string report) {
        if (auto sheet = weak.lock(); sheet && sheet->previewVisit_ == visit) {
            sheet->change([&](Fields& f) { f.diagnosticReport = std::move(report); });
        }
    });
}

void V4FeedbackSheet::setSending(bool sending) {
    change([&](Fields& f) { f.sending = sending; });
    if (sendingChanged_) {
        sendingChanged_(sending);
    }
}

// Serves the first send and the retry of a file alike. What goes is the stored snapshot with its
// request id, and the answer is handled with the same copies, not with the fields as they are by
// then.
void V4FeedbackSheet::send() {
    if (fields().sending || !validate()) {
        return;
    }
    const FeedbackFormSnapshot snapshot = syncDraft();
    change([&](Fields& f) { f.requestID = snapshot.requestID; });
    setSending(true);
    change([](Fields& f) { f.errorText = {}; });
    // The answer finishes the report in the shared draft even when the window went meanwhile.
    std::shared_ptr<V4FeedbackSheet> self = shared_from_this();
    service_->send(
        snapshot.draft, snapshot.requestID,
        [self, draft = snapshot.draft, requestID = snapshot.requestID](FeedbackService::Result result) {
            if (result) {
                self->sendSucceeded(requestID, draft, *result);
            } else {
                self->sendFailed(result.error(), requestID);
            }
        });
}

// The session's draft after the finish replaces the text, contact, file and request id; the topic
// and the details switch stay as the person set them.
void V4FeedbackSheet::takeFinished(const FeedbackFormSnapshot& snapshot) {
    change([&](Fields& f) {
        f.message = snapshot.draft.message;
        f.contact = snapshot.draft.contact.value_or("");
        f.attachment = attachmentsEnabled_ ? snapshot.draft.attachment : std::nullopt;
        f.requestID = snapshot.requestID;
    });
}

void V4FeedbackSheet::sendSucceeded(const platform::Uuid& requestID, const FeedbackDraft& draft,
                                    const FeedbackReceipt& receipt) {
    setSending(false);
    if (const auto finished = session_->finish(requestID)) {
        takeFinished(*finished);
    }
    change([&](Fields& f) {
        f.retryingAttachment = false;
        f.acceptedReferenceID.reset();
        // Taken from the draft that was sent, since `takeFinished` may have replaced the file in
        // the fields.
        f.sentAttachment = draft.attachment.has_value();
        f.step = {V4FeedbackStepKind::sent, receipt};
    });
}

// A failed upload means the message itself was received, so the session is told to hold its
// reference and the form is frozen around it. A file that changed since it was attached is not
// offered for resending; other upload failures are. The step stays as it was, so the error shows
// on the page the person sent from.
void V4FeedbackSheet::sendFailed(const FeedbackError& error, const platform::Uuid& requestID) {
    setSending(false);
    if (error.kind == FeedbackError::Kind::attachmentUploadFailed) {
        if (const auto held = session_->markAccepted(requestID, error.referenceID)) {
            change([&](Fields& f) {
                f.requestID = held->requestID;
                f.acceptedReferenceID = held->acceptedReferenceID;
            });
        }
        change([&](Fields& f) {
            f.retryingAttachment = error.reason.kind != FeedbackAttachmentUploadFailure::Kind::fileChanged;
        });
    }
    change([&](Fields& f) { f.errorText = feedbackErrorMessage(error); });
}

void V4FeedbackSheet::chooseAttachment() {
    platform::OpenPanels::Options options;
    options.message =
        V4Text::localized("Choose a screenshot or short video that helps reproduce the problem.");
    options.allowedContentTypes = {"public.png", "public.jpeg", "public.mpeg-4", "com.apple.quicktime-movie"};
    options.allowsMultipleSelection = false;
    options.canChooseDirectories = false;
    platform::Desktop& desktop = platform::Desktop::current();
    // The chooser may outlive the window, so its answer must neither keep the sheet alive nor
    // assume it is there.
    std::weak_ptr<V4FeedbackSheet> weak = weak_from_this();
    desktop.openPanels().begin(std::move(options), desktop.windows().keyWindow(),
                               [weak](std::optional<std::filesystem::path> chosen) {
                                   if (auto sheet = weak.lock()) {
                                       sheet->attachmentPanelClosed(chosen);
                                   }
                               });
}

void V4FeedbackSheet::attachmentPanelClosed(const std::optional<std::filesystem::path>& chosen) {
    if (!chosen) {
        return;
    }
    // A refused file leaves the one chosen before in place and the sheet's own error line alone.
    auto made = FeedbackAttachment::make(*chosen);
    if (!made) {
        change([&](Fields& f) {
            f.attachmentErrorText = feedbackErrorMessage(FeedbackError::validation(made.error()));
        });
        return;
    }
    change([&](Fields& f) {
        f.attachment = std::move(*made);
        f.attachmentErrorText = {};
        f.errorText = {};
    });
    draftChanged();
}

void V4FeedbackSheet::removeAttachment() {
    if (fields().acceptedReferenceID) {
        finishWithoutFile();
        return;
    }
    change([](Fields& f) {
        f.attachment.reset();
        f.attachmentErrorText = {};
        f.errorText = {};
    });
    draftChanged();
}

void V4FeedbackSheet::finishWithoutFile() {
    const std::optional<std::string> held = fields().acceptedReferenceID;
    if (!held) {
        return;
    }
    // Copied first, as is the reference: `takeFinished` overwrites the id and the last change
    // clears the reference, yet the receipt must name the report that was sent.
    const platform::Uuid requestID = fields().requestID;
    change([](Fields& f) {
        f.attachment.reset();
        f.attachmentErrorText = {};
        f.errorText = {};
    });
    if (const auto finished = session_->finish(requestID)) {
        takeFinished(*finished);
    }
    change([&](Fields& f) {
        f.acceptedReferenceID.reset();
        f.retryingAttachment = false;
        f.sentAttachment = false;
        f.step = {V4FeedbackStepKind::sent, FeedbackReceipt{*held, requestID, true}};
    });
}

// Serves Cancel as well as Done, so cancelling keeps the draft for the next window.
void V4FeedbackSheet::done() {
    if (fields().sending) {
        return;
    }
    syncDraft();
    if (closeAction_) {
        closeAction_();
    }
}

} // namespace marlet
