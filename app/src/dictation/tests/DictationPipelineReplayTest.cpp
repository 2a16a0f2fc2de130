#include "dictation/tests/DictationPipelineReplayTest.hpp"

namespace marlet::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using Visual = DictationVisualCompletion;

const std::string phrase = "Привет world 2025";
const std::string acronyms = "Проверь апи ключ и впн";

enum class Audio { phrase, silence, dead, quiet, long21, acronyms };
enum class Model { parakeet, whisper, none };
enum class Route { workerFinal, bridge, net, whisper };
enum class Flag { none, command, practice, historyOnly };
enum class End { held, inPlace, deleted };

std::vector<float> samplesOf(Audio audio) {
    switch (audio) {
    case Audio::phrase:
        return ReplayAudio::speech(phrase);
    case Audio::silence:
        return ReplayAudio::hum(0.001);
    case Audio::dead:
        return ReplayAudio::hum(0);
    case Audio::quiet:
        return ReplayAudio::speech(phrase, 0.005);
    case Audio::long21:
        return ReplayAudio::speech(phrase, 0.5, 21.0 - 44.0 / 32000);
    case Audio::acronyms:
        return ReplayAudio::speech(acronyms);
    }
    return {};
}

// How a dictation ends.
struct Outcome {
    std::vector<std::string> phases;
    Visual visual;
    End end;
    std::optional<std::string> history; // the list's newest entry; none: the list did not change
    std::vector<std::string> health;
    std::string field; // what reached the editor
};

const std::vector<std::string> deliveryPhases = {"begin", "recognition", "addressed", "ordinary-delivery",
                                                 "completion"};
const Outcome delivered{deliveryPhases, Visual::succeeded, End::held, phrase, {"dict"}, phrase};

struct Row {
    std::string what;
    Audio audio;
    Model model;
    Route route;
    Flag flag;
    Outcome outcome;
    std::string line; // a line only this way through leaves
};

class DictationPipelineReplayRowsTest : public DictationPipelineReplayTest {
protected:
    void replay(const Row& row) {
        SCOPED_TRACE(row.what);
        model = row.model == Model::parakeet  ? modelOf(ASREngine::sherpa)
                : row.model == Model::whisper ? modelOf(ASREngine::whisper)
                                              : std::nullopt;
        language = row.model == Model::parakeet ? std::nullopt : std::optional<std::string>("ru");
        route = row.route == Route::bridge ? DictationFinalRoute::Destination::bridge
                                           : DictationFinalRoute::Destination::sherpa;
        const auto file = capture(samplesOf(row.audio));
        if (row.route == Route::workerFinal || row.route == Route::bridge) {
            ASSERT_TRUE(startWorker());
        }
        if (row.route == Route::workerFinal) {
            ASSERT_TRUE(pilot->beginSession(file));
        }
        auto made = request(file);
        made.isCommand = row.flag == Flag::command;
        made.historyOnly = row.flag == Flag::historyOnly;
        std::vector<std::optional<std::string>> practiced;
        if (row.flag == Flag::practice) {
            made.practiceCallback = [&](std::optional<std::string> heard) { practiced.push_back(heard); };
        }
        health.clear();
        const auto phasesBefore = logLinesStarting("Dictation pipeline: phase=").size();
        const auto linesBefore = logLines().size();
        const auto historyBefore = DictationHistory::items();
        const auto fieldBefore = editor.field->value();
        const auto requestsBefore = whisper.requests().size();

        dictate(std::move(made));

        EXPECT_THAT(phases(phasesBefore), ElementsAreArray(row.outcome.phases));
        EXPECT_THAT(finishes, ElementsAreArray({row.outcome.visual})) << "exactly one finish";
        const auto held = RecordingHold::recordingFolder() / RecordingHold::holdName(file);
        EXPECT_EQ(std::filesystem::exists(file), row.outcome.end == End::inPlace);
        EXPECT_EQ(std::filesystem::exists(held), row.outcome.end == End::held);
        const auto history = DictationHistory::items();
        if (row.outcome.history) {
            ASSERT_FALSE(history.empty());
            EXPECT_EQ(history.front(), *row.outcome.history);
        } else {
            EXPECT_EQ(history, historyBefore);
        }
        EXPECT_EQ(health, row.outcome.health);
        const auto field = editor.field->value();
        if (row.outcome.field.empty()) {
            EXPECT_EQ(field, fieldBefore);
        } else {
            EXPECT_TRUE(field.size() > fieldBefore.size() && field.ends_with(row.outcome.field)) << field;
        }
        EXPECT_EQ(whisper.requests().size() - requestsBefore, row.route == Route::whisper ? 1U : 0U);
        if (row.flag == Flag::practice) {
            EXPECT_THAT(practiced, ElementsAreArray({std::optional(phrase)}));
        }
        if (!row.line.empty()) {
            const auto lines = logLines();
            EXPECT_THAT(std::vector<std::string>(lines.begin() + static_cast<long>(linesBefore), lines.end()),
                        Contains(HasSubstr(row.line)));
        }
    }

    Editor editor = editorWith("");
};

TEST_F(DictationPipelineReplayRowsTest, EveryRouteEndsOnceWithItsRecordingHistoryAndHealth) {
    const Outcome skipped{{"begin", "completion"},         Visual::idle, End::held,
                          DictationHistory::silenceMark(), {},           ""};
    // clang-format off
    const Row rows[] = {
        {"worker final", Audio::phrase, Model::parakeet, Route::workerFinal, Flag::none, delivered, ""},
        {"bridge final", Audio::phrase, Model::parakeet, Route::bridge, Flag::none, delivered,
         "Dictation bridge finished "},
        {"saved-WAV net", Audio::phrase, Model::parakeet, Route::net, Flag::none, delivered,
         "Saved-WAV net: the in-process Parakeet ONNX copy takes "},
        {"Whisper request", Audio::phrase, Model::whisper, Route::whisper, Flag::none, delivered, ""},
        {"spoken acronyms", Audio::acronyms, Model::parakeet, Route::workerFinal, Flag::none,
         {deliveryPhases, Visual::succeeded, End::held, acronyms, {"dict"}, "Проверь API-ключ и VPN"},
         "acronyms: апи ключ → API-ключ, впн → VPN"},
        {"worker final without a model", Audio::phrase, Model::none, Route::workerFinal, Flag::none, delivered, ""},
        {"Whisper request without a model", Audio::phrase, Model::none, Route::whisper, Flag::none, delivered, ""},
        {"silence", Audio::silence, Model::parakeet, Route::workerFinal, Flag::none, skipped,
         "silence (peak=0.0010, "},
        {"dead capture", Audio::dead, Model::parakeet, Route::workerFinal, Flag::none, skipped,
         "⚠ DEAD CAPTURE (peak=0.0000, "},
        {"quiet phrase on Parakeet", Audio::quiet, Model::parakeet, Route::workerFinal, Flag::none, delivered,
         "quiet recording (peak=0.0050, "},
        {"quiet phrase on Whisper", Audio::quiet, Model::whisper, Route::whisper, Flag::none, delivered,
         "quiet recording (peak=0.0050, "},
        {"21 s recording, mostly silent", Audio::long21, Model::parakeet, Route::workerFinal, Flag::none, delivered,
         "final length guard: 17 chars on 21.0 s of audio, speech 1.4 s (Silero "},
        {"command", Audio::phrase, Model::whisper, Route::whisper, Flag::command,
         {{"begin", "recognition", "command", "completion"}, Visual::continues, End::held, phrase, {"dict"}, ""},
         "Screen command (auto): dictation is not pasted into the field"},
        {"practice", Audio::phrase, Model::parakeet, Route::workerFinal, Flag::practice,
         {{"begin", "completion"}, Visual::succeeded, End::deleted, std::nullopt, {}, ""}, ""},
        {"history only", Audio::phrase, Model::parakeet, Route::workerFinal, Flag::historyOnly,
         {{"begin", "recognition", "cancelled", "completion"}, Visual::idle, End::held, phrase, {}, ""},
         " kept=true "},
    };
    // clang-format on
    for (const auto& row : rows) {
        replay(row);
    }
}

} // namespace
} // namespace marlet::testing
