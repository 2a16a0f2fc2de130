// An ordinary dictation whose focus cannot take text, through the pipeline on the manual clock: the
// stand-in browser with a link focused on a page without inputs, and the stand-in text editor. The
// worker client is played by the test.
#include "delivery/DeliveryTargetGate.hpp"
#include "delivery/tests/DeliveryTest.hpp"
#include "dictation/DictationHistory.hpp"
#include "dictation/DictationPipeline.hpp"
#include "dictation/DictationPipelineServices.hpp"
#include "dictation/WavHeader.hpp"
#include "dictation/tests/DictationPipelineRequest.hpp"
#include "platform/desktop/StandInApps.hpp"

#include <cmath>
#include <fstream>
#include <gmock/gmock.h>

namespace marlet::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using Services = DictationPipelineServices;

// Two seconds of a loud 440 Hz tone at 16 kHz.
std::string toneCapture() {
    std::string pcm;
    for (int i = 0; i < 32000; ++i) {
        const auto sample =
            static_cast<std::int16_t>(std::lround(8000 * std::sin(2 * M_PI * 440 * i / 16000.0)));
        // WAV stores 16-bit samples with the low byte first. Masking both halves keeps the bit
        // pattern of negative samples intact.
        pcm += {static_cast<char>(sample & 0xFF), static_cast<char>((sample >> 8) & 0xFF)};
    }
    // The header records the size of the data, so it can be made only once all samples exist:
    // 32000 samples of two bytes give 64000.
    return *wavHeader(static_cast<std::int64_t>(pcm.size())) + pcm;
}

// Searches depth first and tests a node before its children, so the match earliest in document
// order wins. Returns null when no node has the role, which callers must check.
std::shared_ptr<platform::AXNode> firstWithRole(const std::shared_ptr<platform::AXNode>& node,
                                                std::string_view role) {
    if (node->role() == role) {
        return node;
    }
    for (const auto& child : node->children()) {
        if (auto found = firstWithRole(child, role)) {
            return found;
        }
    }
    return nullptr;
}

// Starts from the live services and replaces the hooks that would reach the worker, the recorder,
// the bar or the statistics. The member initialiser fills services before the constructor body
// runs, so the replacements below stay in force.
class DictationPipelineNoFieldTest : public DeliveryTest {
protected:
    DictationPipelineNoFieldTest() {
        services.takeLiveReceipt = [](const Services::Path&) { return nullptr; };
        services.finishSession = [this](const Services::Path&, const std::string&,
                                        const std::optional<std::string>&,
                                        Services::WorkerCompletion completion) {
            // Answers through the main queue instead of inside the call, as a worker's reply would
            // arrive later. The text is copied when the session is finished, so a later change to
            // final can't alter an answer already queued.
            platform::DispatchQueue::main().async([completion, text = final] { completion(text, nullptr); });
            return true;
        };
        services.cancelSession = [](const Services::Path&) {};
        // Declines the request and never calls the completion, leaving finishSession as the only
        // source of text.
        services.askBridge = [](const Services::Path&, const std::string&, const std::optional<std::string>&,
                                bool, Services::WorkerCompletion) { return false; };
        services.forcedLanguage = [] { return std::optional<std::string>(); };
        // Takes the first sherpa model in the catalogue, or none if the catalogue has no such
        // engine.
        services.selectedModel = [] {
            for (const auto& model : ModelChoice::all()) {
                if (model.engine == ASREngine::sherpa) {
                    return std::optional<ModelChoice>(model);
                }
            }
            return std::optional<ModelChoice>();
        };
        services.finalRoute = [] { return DictationFinalRoute::Destination::sherpa; };
        services.pressGeneration = [] { return std::int64_t{1}; };
        services.speechMilliseconds = [](std::string_view, double) { return std::optional<std::int64_t>(); };
        services.countHealth = [this](std::string_view event) { health.emplace_back(event); };
        services.flashBarError = [] {};
        services.flashBarWarning = [] {};
        services.warmUpRecorder = [] {};
        services.rebuildRecorder = [] {};
        services.isRecording = [] { return false; };
        services.recordStatistics = [this](std::string_view text, std::optional<double>, double, double) {
            statistics.emplace_back(text);
        };
    }

    // The worker's final of one dictation, run until the pipeline finished.
    void dictate(const std::string& text, const DictationContext& context) {
        // Must be set before begin, because finishSession copies it when the pipeline asks for the
        // final.
        final = text;
        const auto file = temporary() / "capture.wav";
        // The stream is a temporary that closes at the end of this statement, so the whole capture
        // is on disk before the pipeline opens it.
        std::ofstream(file, std::ios::binary) << toneCapture();
        // The services go in before begin, so that the dictation doesn't start on the live ones.
        DictationPipeline::useServices(services);
        DictationPipeline::begin(pipelineRequest(file, clock, finishes, context));
        runUntilFinished(clock, finishes);
    }

    Services services = Services::live();
    std::string final;
    // Handed to the request and to runUntilFinished: the pipeline's completion lands here, and its
    // arrival ends the run.
    std::vector<DictationVisualCompletion> finishes;
    std::vector<std::string> health;
    std::vector<std::string> statistics;
};

TEST_F(DictationPipelineNoFieldTest, ALinkOnAPageWithoutInputsKeepsTheDictationInHistoryOnly) {
    auto browser = platform::StandInApps::launchBrowser(desktop.workspace());
    auto link = firstWithRole(browser->accessibilityRoot(), "AXLink");
    ASSERT_TRUE(link);
    // Needs the focus as launch left it, on the search box. After focus(link) the same expression
    // would take the link itself off the page.
    browser->modify([&] { link->parent()->removeChild(browser->focusedElement()); }); // the search box
    browser->focus(link);
    // Lets work queued by the launch and the focus change finish, so the dictation meets a settled
    // desktop.
    clock.runUntilIdle();

    dictate("notes for later", {"com.google.Chrome", "Google Chrome"});
    // ElementsAre with one matcher also demands that the verdict is logged exactly once.
    EXPECT_THAT(logLinesStarting("delivery target: verdict="),
                ElementsAre(AllOf(HasSubstr("verdict=not-editable role=AXLink app=com.google.Chrome"),
                                  EndsWith(" -> nothing typed, the dictation is in history"))));
    EXPECT_THAT(logLines(), Contains(HasSubstr("Dictation pipeline: phase=ordinary-delivery request=")));
    EXPECT_THAT(logLines(), Contains(HasSubstr(" posted=false")));
    EXPECT_THAT(logLines(),
                Contains(HasSubstr("Recognition failed: no text field in front; the dictation is in history; "
                                   "audio retained: ")));
    EXPECT_THAT(received, IsEmpty()) << "no key reached the browser";
    EXPECT_EQ(DictationHistory::items().front(), "notes for later");
    // The two counters part here: the dictation counts as healthy since its text was recognised
    // and kept, but the statistics stay empty because nothing was typed.
    EXPECT_THAT(health, ElementsAre("dict")) << "not counted as lost";
    EXPECT_THAT(statistics, IsEmpty());
    EXPECT_THAT(finishes, ElementsAre(DictationVisualCompletion::idle));
    // The gate is a shared object that outlives this dictation. False means that the mark for a
    // text kept in history has already been taken, so it isn't waiting for the next delivery.
    EXPECT_FALSE(DeliveryTargetGate::shared().consumeKeptInHistory()) << "the pipeline read the flag";
}

// The counterpart of the previous test: same text, same replaced services, and only the
// application in front differs. It shows that the refusal above comes from the focused element and
// not from the replaced services.
TEST_F(DictationPipelineNoFieldTest, TheSameDictationIntoTheTextEditorIsTyped) {
    auto editor = platform::StandInApps::launchTextEditor(desktop.workspace());
    clock.runUntilIdle();

    dictate("notes for later", {"com.apple.TextEdit", "TextEdit"});
    EXPECT_THAT(logLinesStarting("delivery target: verdict="),
                ElementsAre(HasSubstr("verdict=editable role=AXTextArea app=com.apple.TextEdit")));
    // Compares the whole field, so text typed twice or in part would fail as well.
    EXPECT_EQ(editor->fieldValue(), "notes for later");
    EXPECT_EQ(DictationHistory::items().front(), "notes for later");
    EXPECT_THAT(logLines(), Not(Contains(HasSubstr("Recognition failed: "))));
    EXPECT_THAT(health, ElementsAre("dict"));
    EXPECT_THAT(statistics, ElementsAre("notes for later"));
    EXPECT_THAT(finishes, ElementsAre(DictationVisualCompletion::succeeded));
}

} // namespace
} // namespace marlet::testing
