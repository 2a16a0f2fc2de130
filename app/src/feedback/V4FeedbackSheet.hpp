#pragma once

#include "common/InterfaceText.hpp"
#include "feedback/FeedbackAttachment.hpp"
#include "feedback/FeedbackAttachmentPolicy.hpp"
#include "feedback/FeedbackCategory.hpp"
#include "feedback/FeedbackFormSession.hpp"
#include "feedback/FeedbackReceipt.hpp"
#include "feedback/FeedbackService.hpp"
#include "platform/foundation/Uuid.hpp"
#include "platform/ui/Published.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace marlet {

namespace ui = platform::ui;

enum class V4FeedbackStepKind { form, preview, sent };

struct V4FeedbackStep {
    V4FeedbackStepKind kind = V4FeedbackStepKind::form;
    std::optional<FeedbackReceipt> receipt; // of `sent`
    bool operator==(const V4FeedbackStep&) const = default;
};

// The feedback form's state and actions over the process's shared draft: it starts from the draft
// (a held reference included), stores each edit back under the draft's request id, checks and sends
// it through the service, and ends on the sent step or with the failure's sentence, every field
// kept. Main thread; a send in flight keeps the sheet alive until its answer.
class V4FeedbackSheet : public std::enable_shared_from_this<V4FeedbackSheet> {
public:
    struct Fields {
        FeedbackCategory category = FeedbackCategory::bug;
        std::string message; // as typed
        std::string contact; // as typed; empty when none
        bool includeDiagnostics = true;
        std::optional<FeedbackAttachment> attachment;
        platform::Uuid requestID;
        V4FeedbackStep step;
        bool sending = false;
        InterfaceText errorText;
        bool messageValidationFailed = false;
        bool contactValidationFailed = false;
        InterfaceText attachmentErrorText;
        bool retryingAttachment = false; // the message arrived, its file did not
        bool sentAttachment = false;
        std::optional<std::string> acceptedReferenceID;
        std::optional<std::string> diagnosticReport;
        bool operator==(const Fields&) const = default;
    };

    V4FeedbackSheet(std::shared_ptr<FeedbackService> service, std::function<void()> closeAction,
                    std::function<void(bool)> sendingChanged,
                    std::shared_ptr<FeedbackFormSession> session = FeedbackFormSession::shared(),
                    bool attachmentsEnabled = FeedbackAttachmentPolicy::isEnabled);

    const Fields& fields() const { return fields_.get(); }
    // Without attachments the form has no file section and no draft it makes carries a file.
    bool attachmentsEnabled() const { return attachmentsEnabled_; }
    const ui::Published<Fields>& published() const { return fields_; }
    const FeedbackService& service() const { return *service_; }

    // Edits, each stored in the shared draft unless a send runs or a reference is held.
    void pickCategory(FeedbackCategory category);
    void setMessage(std::string message);
    void setContact(std::string contact);
    void toggleIncludeDiagnostics();

    FeedbackFormSnapshot syncDraft();
    void draftChanged();
    // The draft as the preview shows it: the message trimmed as well.
    FeedbackDraft previewDraft() const;
    void showPreview();
    void backToForm();
    void requestReportPreview();

    bool validate();
    void send();
    void sendSucceeded(const platform::Uuid& requestID, const FeedbackDraft& draft,
                       const FeedbackReceipt& receipt);
    void sendFailed(const FeedbackError& error, const platform::Uuid& requestID);
    // The file chooser, as a sheet on the key window when there is one.
    void chooseAttachment();
    // The chooser's answer; none when it was cancelled.
    void attachmentPanelClosed(const std::optional<std::filesystem::path>& chosen);
    void removeAttachment();
    // Finishes the report without its file when the person removes it while a reference is held.
    void finishWithoutFile();
    void done();

private:
    FeedbackDraft draft(bool trimMessage) const;
    void setSending(bool sending);
    void takeFinished(const FeedbackFormSnapshot& snapshot);
    template <class F> void change(F&& edit) { fields_.modify(std::forward<F>(edit)); }

    std::shared_ptr<FeedbackService> service_;
    std::function<void()> closeAction_;
    std::function<void(bool)> sendingChanged_;
    std::shared_ptr<FeedbackFormSession> session_;
    bool attachmentsEnabled_;
    ui::Published<Fields> fields_;
    // Each visit of the preview asks for one report, and only its own answer fills it.
    int previewVisit_ = 0;
    int reportAskedForVisit_ = -1;
};

std::string v4FeedbackCategoryTitle(FeedbackCategory category);
// The attachment's kind and size, as its row and the preview show them.
std::string v4FeedbackAttachmentSummary(const FeedbackAttachment& attachment);

} // namespace marlet
