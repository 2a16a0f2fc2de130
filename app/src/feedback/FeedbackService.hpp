#pragma once

#include "feedback/FeedbackDiagnosticReportText.hpp"
#include "feedback/FeedbackDiagnostics.hpp"
#include "feedback/FeedbackDraft.hpp"
#include "feedback/FeedbackError.hpp"
#include "feedback/FeedbackReceipt.hpp"
#include "feedback/FeedbackTransport.hpp"
#include "platform/foundation/Uuid.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace marlet {

// The one way feedback is sent: a draft and its request id become a checked submission for the
// transport. It keeps nothing between sends, so several callers may share it.
class FeedbackService {
public:
    using Result = std::expected<FeedbackReceipt, FeedbackError>;
    using Completion = std::function<void(Result)>;
    using DiagnosticsProvider = std::function<FeedbackDiagnostics()>;
    using ReportProvider = std::function<std::optional<std::string>()>;
    using ReportPreviewProvider = std::function<void(FeedbackDiagnosticReport::Completion)>;
    using Factory = std::function<std::shared_ptr<FeedbackService>()>;

    struct Providers {
        DiagnosticsProvider diagnostics = [] { return FeedbackDiagnostics::current(); };
        ReportProvider report = [] { return std::optional<std::string>(); };
        ReportPreviewProvider reportPreview = [](FeedbackDiagnosticReport::Completion completion) {
            FeedbackDiagnosticReport::make(std::move(completion));
        };
        // A fixed switch of the build; tests of the report's road turn it on.
        bool reportSent = FeedbackDiagnosticReport::isSentWithFeedback;
    };

    // Without a transport every checked draft fails as not configured.
    explicit FeedbackService(std::shared_ptr<FeedbackTransport> transport);
    FeedbackService(std::shared_ptr<FeedbackTransport> transport, Providers providers);

    // For the running app: the endpoint read anew from the environment and the main bundle.
    static std::shared_ptr<FeedbackService> live();
    // What makes the form's service; replaceable for the whole process, initially `live`.
    static Factory& factory();

    bool isConfigured() const { return transport_ != nullptr; }
    bool sendsReport() const { return providers_.reportSent; }
    // The technical details as they would go now.
    FeedbackDiagnostics diagnostics() const { return providers_.diagnostics(); }
    // The providers' work, the draft checks and the network run on the shared background pool; the
    // completion runs once, on the main thread. The draft is not consumed: a repeat is the caller's.
    void send(FeedbackDraft draft, platform::Uuid requestID, Completion completion) const;
    // The report as it would go, built away from the main thread; the completion runs on it.
    void previewReport(FeedbackDiagnosticReport::Completion completion) const;

private:
    void sendNow(const FeedbackDraft& draft, const platform::Uuid& requestID, Completion completion) const;

    std::shared_ptr<FeedbackTransport> transport_;
    Providers providers_;
};

// The service the quick panel's card sends through: the factory's.
std::shared_ptr<FeedbackService> makeFeedbackService();

} // namespace marlet
