#include "account/MarletSupabaseConfiguration.hpp"
#include "design/MarletMaterialPalette.hpp"
#include "feedback/FeedbackEndpointConfiguration.hpp"
#include "feedback/FeedbackHTTPTransport.hpp"
#include "feedback/V4FeedbackSheet.hpp"
#include "feedback/V4FeedbackSheetView.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/FeedbackStandIn.hpp"
#include "tests/support/HeldFeedbackTransport.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/UiTest.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace ui = platform::ui;
using Step = V4FeedbackStepKind;

class V4FeedbackAttachmentTest : public testing::UiTestOn<testing::AppTest> {
protected:
    // The two callbacks do nothing, since these tests read the sheet's fields. Passing the
    // fixture's session keeps drafts out of the shared one and lets a test compare the sheet with
    // its draft.
    std::shared_ptr<V4FeedbackSheet> makeSheet(bool attachments, std::shared_ptr<FeedbackTransport> through,
                                               FeedbackService::Providers providers = {}) {
        return std::make_shared<V4FeedbackSheet>(
            std::make_shared<FeedbackService>(std::move(through), std::move(providers)), [] {}, [](bool) {},
            session, attachments);
    }
    std::shared_ptr<V4FeedbackSheet> makeSheet(bool attachments) { return makeSheet(attachments, transport); }

    // The bytes are random, so a file made here counts as an image or a video by its name, not by
    // its content. A size of 0 gives an empty file.
    std::filesystem::path file(const std::string& name, std::size_t size) const {
        const auto path = home() / name;
        std::ofstream(path, std::ios::binary) << platform::Crypto::randomBytes(size);
        return path;
    }
    // The panel's answer has to be scripted before the sheet asks for it. No path stands for a
    // cancelled panel, and running the clock lets the answer reach the sheet.
    void choose(V4FeedbackSheet& sheet, std::optional<std::filesystem::path> chosen) {
        desktop.openPanels().script(std::move(chosen));
        sheet.chooseAttachment();
        clock.runUntilIdle();
    }
    std::shared_ptr<ui::HostingWindow> showSheet(const std::shared_ptr<V4FeedbackSheet>& sheet) {
        return show(ui::View(V4FeedbackSheetView{sheet, V4Palette(false, MarletMaterialPalette::current())}),
                    {{0, 0}, {620, 760}});
    }

    std::shared_ptr<FeedbackFormSession> session = std::make_shared<FeedbackFormSession>();
    std::shared_ptr<testing::HeldFeedbackTransport> transport =
        std::make_shared<testing::HeldFeedbackTransport>();
};

TEST_F(V4FeedbackAttachmentTest, TheChooserAsksForOneFileOfFourKindsOnTheKeyWindowOrOnItsOwn) {
    auto sheet = makeSheet(true);
    // Runs before a window is shown, so this request has no window to attach to. The click below
    // makes the second request from the shown sheet.
    choose(*sheet, std::nullopt);
    auto host = showSheet(sheet);
    click(*host, "feedback-attachment-picker");
    const auto requests = desktop.openPanels().requests();
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_EQ(requests[0].sheetWindow, 0) << "no key window: a panel of its own";
    EXPECT_EQ(requests[1].sheetWindow, host->window().number());
    const platform::OpenPanels::Options& options = requests[1].options;
    EXPECT_EQ(options.allowedContentTypes,
              (std::vector<std::string>{"public.png", "public.jpeg", "public.mpeg-4",
                                        "com.apple.quicktime-movie"}));
    EXPECT_FALSE(options.allowsMultipleSelection);
    EXPECT_FALSE(options.canChooseDirectories);
    EXPECT_EQ(options.message, "Choose a screenshot or short video that helps reproduce the problem.");
    EXPECT_EQ(sheet->fields().attachment, std::nullopt) << "a cancel changes nothing";
}

TEST_F(V4FeedbackAttachmentTest, EachChoiceIsCheckedAndARefusalKeepsTheFileChosenBefore) {
    auto sheet = makeSheet(true);
    sheet->setMessage("See the picture");
    const auto video = home() / "long.mov";
    // resize_file needs an existing file, so one byte is written and the stream closed first.
    // Growing the file then puts it one byte over the limit without writing a whole video.
    std::ofstream(video, std::ios::binary).put('v');
    std::filesystem::resize_file(video, FeedbackAttachmentPolicy::maximumVideoBytes + 1);
    struct Case {
        std::filesystem::path chosen;
        std::string fileName;  // of the attachment afterwards
        std::string summary;   // its row's second line
        std::string errorLine; // under the section
    };
    // The order matters: the first choice is accepted, the four refusals after it must all leave
    // shot.jpg in place, and the last choice replaces it. gone.png is never created, which makes
    // it the missing file.
    const Case cases[] = {
        {file("shot.jpg", 2048), "shot.jpg", "Image · 2 KB", ""},
        {file("empty.png", 0), "shot.jpg", "Image · 2 KB", "The attachment is empty. Choose another one."},
        {video, "shot.jpg", "Image · 2 KB", "The attachment is larger than 26.2 MB. Trim or compress it."},
        {file("notes.txt", 10), "shot.jpg", "Image · 2 KB",
         "This kind of attachment is not accepted. Choose a PNG, JPEG, MOV or MP4."},
        {home() / "gone.png", "shot.jpg", "Image · 2 KB",
         "The attachment is no longer available. Choose it again."},
        {file("clip.mov", 3000), "clip.mov", "Video · 3 KB", ""},
    };
    for (const Case& c : cases) {
        // Puts an error line on the sheet before every choice, so that the check below can tell
        // whether the choice cleared it.
        sheet->sendFailed(FeedbackError::server(503), sheet->fields().requestID);
        choose(*sheet, c.chosen);
        const auto& f = sheet->fields();
        ASSERT_TRUE(f.attachment) << c.chosen;
        EXPECT_EQ(f.attachment->fileName(), c.fileName) << c.chosen;
        EXPECT_EQ(v4FeedbackAttachmentSummary(*f.attachment), c.summary) << c.chosen;
        EXPECT_EQ(f.attachmentErrorText.resolved(), c.errorLine) << c.chosen;
        // An accepted file has an empty errorLine and must clear the sheet's own error. A refused
        // one writes its line under the section and must leave that error alone.
        EXPECT_EQ(f.errorText.empty(), c.errorLine.empty()) << "a refusal leaves the sheet's own line";
        EXPECT_EQ(session->snapshot().draft.attachment, f.attachment) << "the draft follows a choice";
    }

    // Removing has to clear the field and the session's draft alike, or a sheet opened later would
    // bring the file back.
    sheet->removeAttachment();
    EXPECT_EQ(sheet->fields().attachment, std::nullopt);
    EXPECT_EQ(session->snapshot().draft.attachment, std::nullopt);
}

TEST_F(V4FeedbackAttachmentTest, WithAttachmentsOffTheFormHasNoSectionAndNoDraftCarriesAFile) {
    FeedbackDraft draft;
    draft.message = "See the picture";
    // Made directly rather than through the chooser, so the draft holds a file even when the sheet
    // has attachments off.
    draft.attachment = FeedbackAttachment::make(file("shot.png", 100)).value();
    for (bool on : {false, true}) {
        // The draft is set again in each pass and before the sheet is made, so both sheets start
        // from the same message and file.
        session->update(draft);
        auto sheet = makeSheet(on);
        auto host = showSheet(sheet);
        EXPECT_EQ(host->find("feedback-attachment-remove") != nullptr, on) << on;
        EXPECT_EQ(host->findText("PHOTO OR VIDEO (OPTIONAL)") != nullptr, on) << on;
        sheet->send();
        // The transport is shared by both passes and its count adds up: the pass with attachments
        // off is send 0, the other is send 1.
        ASSERT_TRUE(testing::runMainUntil([&] { return transport->count() == (on ? 2U : 1U); }));
        EXPECT_EQ(transport->sent(on ? 1 : 0).attachment.has_value(), on) << on;
        // Fails the pending send so that none is left open when the next pass begins.
        transport->answer(std::unexpected(FeedbackError::server(503)));
        clock.runUntilIdle();
    }
}

TEST_F(V4FeedbackAttachmentTest, AHeldReferenceFreezesTheFileAndRemovingItFinishesTheReport) {
    auto sheet = makeSheet(true);
    sheet->setMessage("See the picture");
    choose(*sheet, file("shot.png", 100));
    auto host = showSheet(sheet);
    EXPECT_NE(host->find("feedback-attachment-replace"), nullptr);
    sheet->send();
    ASSERT_TRUE(testing::runMainUntil([&] { return transport->count() == 1; }));
    // This error carries a reference, FB-4: the message was received and just the file was refused
    // with 413. The sheet therefore holds the reference instead of treating the whole report as
    // unsent.
    transport->answer(std::unexpected(
        FeedbackError::attachmentUploadFailed("FB-4", FeedbackAttachmentUploadFailure::rejected(413))));
    clock.runUntilIdle();

    EXPECT_EQ(host->find("feedback-attachment-replace"), nullptr) << "no Replace while held";
    EXPECT_NE(host->findText("Your message is already received. To avoid a duplicate, retry the file or "
                             "remove it."),
              nullptr);
    EXPECT_NE(host->findText("Resend file"), nullptr);
    // With the reference held, removing the file leaves nothing to send, so the sheet goes
    // straight to its sent step with the receipt FB-4.
    click(*host, "feedback-attachment-remove");
    EXPECT_EQ(sheet->fields().step.kind, Step::sent);
    EXPECT_EQ(sheet->fields().step.receipt->referenceID, "FB-4");
    EXPECT_EQ(transport->count(), 1U) << "finishing sends nothing more";
}

// Both switches of the build on: the file and the report go over https to the stand-in endpoint.
class V4FeedbackAttachmentRoadTest : public V4FeedbackAttachmentTest {
protected:
    V4FeedbackAttachmentRoadTest() : standIn(FEEDBACK_STANDIN_PATH, home() / "standin", {}) {}
    void SetUp() override {
        // Checked in SetUp because a fatal assertion cannot be used in a constructor. When it
        // fails, the test body does not run.
        ASSERT_TRUE(standIn.reachThrough(platform::Http::shared())) << standIn.program().standardError();
        platform::Environment::current().set("MARLET_FEEDBACK_ENDPOINT", standIn.endpoint());
    }
    // Reads the endpoint from the environment, so it may be called only after SetUp has set it.
    // The resolved configuration is dereferenced and has to exist.
    std::shared_ptr<FeedbackTransport> http() const {
        return std::make_shared<FeedbackHTTPTransport>(*FeedbackEndpointConfiguration::resolve(
            MarletSupabaseConfiguration::processEnvironment(), platform::Bundle::main().infoDictionary()));
    }
    void waitWhileSending(const V4FeedbackSheet& sheet) {
        ASSERT_TRUE(testing::runMainUntil([&] { return !sheet.fields().sending; }))
            << standIn.program().standardError();
    }
    testing::FeedbackStandIn standIn;
};

TEST_F(V4FeedbackAttachmentRoadTest, TheFileAndTheReportGoAndAFileRefusedIsResentUnderTheSameId) {
    std::optional<std::string> built;
    // Building a preview needs no transport, so the service gets a null one. The report is made
    // once here and then handed out by the provider, so the sent text can be compared with it
    // exactly.
    FeedbackService(nullptr).previewReport([&](std::string report) { built = std::move(report); });
    ASSERT_TRUE(testing::runMainUntil([&] { return built.has_value(); }));
    FeedbackService::Providers providers;
    // Copies `built`, so it has to come after the wait above. Taken earlier, the copy would hold
    // no report.
    providers.report = [built] { return built; };
    providers.reportSent = true;
    auto sheet = makeSheet(true, http(), providers);
    sheet->setMessage("The orb flickers on this picture");
    const auto picture = file("shot.png", 200 * 1024);
    choose(*sheet, picture);

    // The reply is scripted for the upload alone: the message itself is accepted as FB-1, its file
    // is refused with 413, and the second attempt gets through.
    standIn.script({{"upload", {{{"status", 413}}, "own"}}});
    sheet->send();
    waitWhileSending(*sheet);
    // rfind with position 0 can match only at the start, so this pins the opening of the message
    // and leaves its ending free.
    EXPECT_EQ(sheet->fields().errorText.resolved().rfind(
                  "Your message was received as FB-1. The attachment was not accepted "
                  "(code 413).",
                  0),
              0U)
        << sheet->fields().errorText.resolved();
    EXPECT_TRUE(sheet->fields().retryingAttachment) << "the button reads Resend file";
    // While the reference is held this change must be ignored, so that the repeat carries the
    // message already received.
    sheet->setMessage("Changed while held");
    EXPECT_EQ(sheet->fields().message, "The orb flickers on this picture") << "the fields are locked";

    sheet->send();
    waitWhileSending(*sheet);
    ASSERT_EQ(sheet->fields().step.kind, Step::sent) << sheet->fields().errorText.resolved();
    EXPECT_TRUE(sheet->fields().sentAttachment) << "…received your message and file";

    const auto journal = standIn.journal();
    // Two sends of two requests each: entries 0 and 2 are the submissions, 1 and 3 the uploads.
    ASSERT_EQ(journal.size(), 4U);
    EXPECT_EQ(journal[2]["route"], "submit");
    const platform::Json first = platform::Json::parse(journal[0]["body"].get<std::string>());
    const platform::Json again = platform::Json::parse(journal[2]["body"].get<std::string>());
    // The same id on both submissions marks the second as a repeat of the first report, not a new
    // one.
    EXPECT_EQ(first["request_id"], again["request_id"]);
    EXPECT_NE(journal[1]["path"], journal[3]["path"]) << "the repeat gets a fresh address";
    EXPECT_LE(journal[0]["body"].get<std::string>().size(), 65536U);
    // Asserted before the key is read, because `first` is const and a lookup cannot add a missing
    // key.
    ASSERT_TRUE(first.contains("diagnostic_report"));
    const std::string report = first["diagnostic_report"];
    // The message is short, so the report fits beside it and must arrive uncut.
    EXPECT_EQ(report, *built);
    EXPECT_LE(report.size(), FeedbackDiagnosticReport::maxBytes);
    EXPECT_EQ(report.find(home().string()), std::string::npos) << "the report is scrubbed";
    std::ifstream original(picture, std::ios::binary);
    // Compares the hash of the second upload with that of the file read again from disk, so a body
    // cut short or altered on the way would show.
    EXPECT_EQ(journal[3]["sha256"],
              platform::Crypto::sha256Hex(std::string(std::istreambuf_iterator<char>(original), {})));
}

} // namespace
} // namespace marlet
