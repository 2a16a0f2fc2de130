// The feedback sheet as its window shows it: the form empty and with a failed check, the preview
// with and without the technical details, a send in flight, the sent step, the form mirrored, and
// with attachments switched on the form with a picture and with a file the server refused, light
// and dark, over the glow.
#include "design/MarletMaterialPalette.hpp"
#include "design/V4Glow.hpp"
#include "feedback/FeedbackFormSession.hpp"
#include "feedback/FeedbackService.hpp"
#include "feedback/FeedbackWindowController.hpp"
#include "feedback/V4FeedbackSheetView.hpp"
#include "platform/ui/Stack.hpp"
#include "tools/render-windows/SceneList.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace marlet::tools {
namespace {

namespace ui = platform::ui;

constexpr ui::Size windowSize{620, 576};

// Takes every submission and never answers, so a send stays in flight.
class SilentTransport final : public FeedbackTransport {
public:
    void submit(FeedbackSubmission, Completion) override {}
};

// A picture as the chooser would give it; the scenes never read it.
FeedbackAttachment scenePicture() {
    return {"/Users/anna/Desktop/Screenshot 2026-12-29 at 09.41.12.png", "image/png", 1843200,
            std::string(32, '\0')};
}

std::shared_ptr<V4FeedbackSheet> sceneSheet(bool attachments) {
    FeedbackService::Providers providers;
    providers.diagnostics = [] {
        return FeedbackDiagnostics{"1.4.2", "abcdef1", "14.5.0", FeedbackDiagnostics::Architecture::arm64,
                                   16};
    };
    providers.reportPreview = [](FeedbackDiagnosticReport::Completion completion) {
        completion("marlet diagnostic report v1\napp: version=1.4.2 build=abcdef1\nsystem: macos=14.5.0 "
                   "arch=arm64 memory_gb=16\nlog:\n12:00:01 dictation: started in <app-1>\n12:00:04 "
                   "dictation: delivered 42 characters to <app-1>\n");
    };
    auto service =
        std::make_shared<FeedbackService>(std::make_shared<SilentTransport>(), std::move(providers));
    auto session = std::make_shared<FeedbackFormSession>();
    if (attachments) {
        FeedbackDraft draft;
        draft.attachment = scenePicture();
        session->update(draft);
    }
    static std::vector<std::shared_ptr<V4FeedbackSheet>> kept;
    kept.push_back(std::make_shared<V4FeedbackSheet>(
        service, [] {}, [](bool) {}, session, attachments));
    return kept.back();
}

ui::View inWindow(ui::ColorScheme scheme, const std::shared_ptr<V4FeedbackSheet>& sheet, bool rtl,
                  ui::Size size) {
    const bool dark = scheme == ui::ColorScheme::dark;
    const V4Palette p(dark, MarletMaterialPalette::current());
    return ui::ZStack(ui::Alignment::center(),
                      {V4Glow{dark}, ui::View(V4FeedbackSheetView{sheet, p}).frame(size.width, size.height)})
        .foreground(p.ink())
        .layoutDirection(rtl ? ui::LayoutDirection::rightToLeft : ui::LayoutDirection::leftToRight);
}

void written(V4FeedbackSheet& sheet) {
    sheet.pickCategory(FeedbackCategory::idea);
    sheet.setMessage("  The orb flickers when I switch spaces during dictation.\n\n");
    sheet.setContact(" anna@example.test ");
}

} // namespace

void addFeedbackScenes(SceneList& scenes) {
    using Setup = std::function<void(V4FeedbackSheet&)>;
    struct Shown {
        const char* name;
        Setup setup;
        bool rtl = false;
        bool attachments = false;
    };
    // The file's section sits below the fold of the window's usual height; these scenes show a
    // window as tall as the whole form.
    constexpr ui::Size tallWindow{windowSize.width, 800};
    const std::vector<Shown> shown{
        {"feedback-form", [](V4FeedbackSheet&) {}},
        {"feedback-form-error",
         [](V4FeedbackSheet& sheet) {
             sheet.setContact("not an address");
             sheet.showPreview();
         }},
        {"feedback-preview",
         [](V4FeedbackSheet& sheet) {
             written(sheet);
             sheet.showPreview();
             sheet.requestReportPreview();
         }},
        {"feedback-preview-no-details",
         [](V4FeedbackSheet& sheet) {
             written(sheet);
             sheet.toggleIncludeDiagnostics();
             sheet.setContact("   ");
             sheet.showPreview();
         }},
        {"feedback-sending",
         [](V4FeedbackSheet& sheet) {
             written(sheet);
             sheet.send();
         }},
        {"feedback-sent",
         [](V4FeedbackSheet& sheet) {
             written(sheet);
             sheet.sendSucceeded(sheet.fields().requestID, sheet.previewDraft(),
                                 FeedbackReceipt{"FB-7Q2K9", sheet.fields().requestID, false});
         }},
        {"feedback-window-rtl", [](V4FeedbackSheet& sheet) { written(sheet); }, true},
        {"feedback-attachment", [](V4FeedbackSheet& sheet) { written(sheet); }, false, true},
        {"feedback-resend-file",
         [](V4FeedbackSheet& sheet) {
             written(sheet);
             sheet.sendFailed(FeedbackError::attachmentUploadFailed(
                                  "FB-7Q2K9", FeedbackAttachmentUploadFailure::rejected(413)),
                              sheet.fields().requestID);
         },
         false, true},
    };
    for (auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        for (const Shown& scene : shown) {
            const ui::Size size = scene.attachments ? tallWindow : windowSize;
            scenes.add({.name = scene.name + schemeSuffix(scheme),
                        .size = size,
                        .view =
                            [scheme, scene, size] {
                                auto sheet = sceneSheet(scene.attachments);
                                scene.setup(*sheet);
                                return inWindow(scheme, sheet, scene.rtl, size);
                            },
                        .scheme = scheme,
                        .settles = true,
                        .chrome = FeedbackWindowController::chrome()});
        }
    }
}

} // namespace marlet::tools
