/*
 * Replays a table of dictations through the pipeline and checks how each one ends. A row names the
 * sound, the model, the route to the text and a special purpose if it has one; replay turns these
 * into services and a request, runs the dictation and compares phases, finish, recording, history,
 * health, editor field and log. The rows share one fixture, so log, history and field pile up, and
 * replay measures each row against what stood before it.
 */
#include "dictation/tests/DictationPipelineReplayTest.hpp"

namespace marlet::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using Visual = DictationVisualCompletion;

// Mixes Cyrillic, Latin and digits. It has 17 characters, the count expected in the log line of
// the 21-second row, though its UTF-8 form takes 23 bytes.
const std::string phrase = "Привет world 2025";
const std::string acronyms = "Проверь апи ключ и впн";

enum class Fixture { phrase, silence, dead, quiet, long21, acronyms };
enum class ReplayModel { parakeet, whisper, none };
// The routes differ in what is prepared beforehand: workerFinal has a running worker with an open
// session, bridge a running worker without a session, and the other two start no worker.
enum class ReplayRoute { workerFinal, bridge, net, whisper };
enum class ReplayFlag { none, command, practice, historyOnly };
// Held means moved to the hold folder, inPlace still at the capture path, and deleted present in
// neither.
enum class RecordingEnd { held, inPlace, deleted };

std::vector<float> samplesOf(Fixture audio) {
    switch (audio) {
    case Fixture::phrase:
        return ReplayAudio::speech(phrase);
    case Fixture::silence:
        return ReplayAudio::hum(0.001);
    case Fixture::dead:
        return ReplayAudio::hum(0);
    case Fixture::quiet:
        return ReplayAudio::speech(phrase, 0.005);
    case Fixture::long21:
        // A plain WAV header takes 44 bytes and one second of 16-bit sound at 16 kHz takes 32000.
        // Shortening the sound by 44/32000 s makes the whole file, header included, measure 21.0 s
        // by its size.
        return ReplayAudio::speech(phrase, 0.5, 21.0 - 44.0 / 32000);
    case Fixture::acronyms:
        return ReplayAudio::speech(acronyms);
    }
    return {};
}

// How a dictation ends.
struct ReplayOutcome {
    std::vector<std::string> phases;
    Visual visual;
    RecordingEnd end;
    std::optional<std::string> history; // the list's newest entry; none: the list did not change
    std::vector<std::string> health;
    // Empty means that the field must not change.
    std::string field; // what reached the editor
};

const std::vector<std::string> deliveryPhases = {"begin", "recognition", "addressed", "ordinary-delivery",
                                                 "completion"};
// Copies phrase and deliveryPhases while the program starts. Objects in one source file are
// initialised from top to bottom, so this has to stay below both.
const ReplayOutcome delivered{deliveryPhases, Visual::succeeded, RecordingEnd::held,
                              phrase,         {"dict"},          phrase};

struct ReplayRow {
    std::string what;
    Fixture audio;
    ReplayModel model;
    ReplayRoute route;
    ReplayFlag flag;
    ReplayOutcome outcome;
    std::string line; // a line only this way through leaves
};

class DictationPipelineReplayRowsTest : public DictationPipelineReplayTest {
protected:
    // An ASSERT in here leaves only this call, and the loop goes on with the next row; the trace
    // adds the row's name to each failure.
    void replay(const ReplayRow& row) {
        SCOPED_TRACE(row.what);
        model = row.model == ReplayModel::parakeet  ? modelOf(ASREngine::sherpa)
                : row.model == ReplayModel::whisper ? modelOf(ASREngine::whisper)
                                                    : std::nullopt;
        // Parakeet rows run without a forced language, while Whisper rows and rows without a model
        // force Russian.
        language = row.model == ReplayModel::parakeet ? std::nullopt : std::optional<std::string>("ru");
        // Only the bridge has a destination of its own. The net and Whisper rows also get sherpa,
        // and they part from the worker route through the missing session and the chosen model.
        route = row.route == ReplayRoute::bridge ? DictationFinalRoute::Destination::bridge
                                                 : DictationFinalRoute::Destination::sherpa;
        const auto file = capture(samplesOf(row.audio));
        if (row.route == ReplayRoute::workerFinal || row.route == ReplayRoute::bridge) {
            ASSERT_TRUE(startWorker());
        }
        // The session must be open on this very file before the dictation begins, since
        // finishSession is later asked for it by path. It also needs a ready worker, hence the
        // order of these two blocks.
        if (row.route == ReplayRoute::workerFinal) {
            ASSERT_TRUE(pilot->beginSession(file));
        }
        auto made = request(file);
        made.isCommand = row.flag == ReplayFlag::command;
        made.historyOnly = row.flag == ReplayFlag::historyOnly;
        // The callback holds a reference to this local list. That works because dictate returns
        // only after running the clock past the finish, while the list is still alive.
        std::vector<std::optional<std::string>> practiced;
        if (row.flag == ReplayFlag::practice) {
            made.practiceCallback = [&](std::optional<std::string> heard) { practiced.push_back(heard); };
        }
        // Emptied by hand for each row, whereas dictate itself clears finishes.
        health.clear();
        const auto phasesBefore = logLinesStarting("Dictation pipeline: phase=").size();
        const auto linesBefore = logLines().size();
        const auto historyBefore = DictationHistory::items();
        const auto fieldBefore = editor.field->value();
        const auto requestsBefore = whisper.requests().size();

        dictate(std::move(made));

        EXPECT_THAT(phases(phasesBefore), ElementsAreArray(row.outcome.phases));
        // After the first finish the clock runs 30 more seconds before this check, so a late
        // second finish would show up in the list.
        EXPECT_THAT(finishes, ElementsAreArray({row.outcome.visual})) << "exactly one finish";
        // Capture names carry a running number, so an earlier row's held recording can't be taken
        // for this one.
        const auto held = RecordingHold::recordingFolder() / RecordingHold::holdName(file);
        EXPECT_EQ(std::filesystem::exists(file), row.outcome.end == RecordingEnd::inPlace);
        EXPECT_EQ(std::filesystem::exists(held), row.outcome.end == RecordingEnd::held);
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
            // Earlier rows have left their text in the same editor. The field must therefore have
            // grown and must end with the new text; equality would hold only for the first
            // delivery.
            EXPECT_TRUE(field.size() > fieldBefore.size() && field.ends_with(row.outcome.field)) << field;
        }
        // Both directions count: a Whisper row asks the server exactly once, and no other row may
        // fall back to it.
        EXPECT_EQ(whisper.requests().size() - requestsBefore, row.route == ReplayRoute::whisper ? 1U : 0U);
        if (row.flag == ReplayFlag::practice) {
            EXPECT_THAT(practiced, ElementsAreArray({std::optional(phrase)}));
        }
        if (!row.line.empty()) {
            const auto lines = logLines();
            // Looks only at lines written since the row began; otherwise a message from an earlier
            // row could satisfy the check.
            EXPECT_THAT(std::vector<std::string>(lines.begin() + static_cast<long>(linesBefore), lines.end()),
                        Contains(HasSubstr(row.line)));
        }
    }

    // One editor serves the whole table, which is why replay compares the field with its earlier
    // value.
    Editor editor = editorWith("");
};

// Some rows separate results that usually agree. With acronyms, history keeps the text as heard
// ("апи ключ") while the field gets "API-ключ". A command is recognised and kept but not typed.
// Practice hands its text to the callback, deletes the recording and leaves history and health
// alone. History only keeps the text yet finishes idle, with nothing counted.
TEST_F(DictationPipelineReplayRowsTest, EveryRouteEndsOnceWithItsRecordingHistoryAndHealth) {
    // Shared by the silent and the dead capture: recognition and delivery are skipped, history
    // gets the silence mark in place of text, the recording is still held and no health event is
    // counted. Only the log line tells the two apart.
    const ReplayOutcome skipped{{"begin", "completion"},         Visual::idle, RecordingEnd::held,
                                DictationHistory::silenceMark(), {},           ""};
    // clang-format off
    const ReplayRow rows[] = {
        {"worker final", Fixture::phrase, ReplayModel::parakeet, ReplayRoute::workerFinal, ReplayFlag::none, delivered, ""},
        {"bridge final", Fixture::phrase, ReplayModel::parakeet, ReplayRoute::bridge, ReplayFlag::none, delivered,
         "Dictation bridge finished "},
        {"saved-WAV net", Fixture::phrase, ReplayModel::parakeet, ReplayRoute::net, ReplayFlag::none, delivered,
         "Saved-WAV net: the in-process Parakeet ONNX copy takes "},
        {"Whisper request", Fixture::phrase, ReplayModel::whisper, ReplayRoute::whisper, ReplayFlag::none, delivered, ""},
        {"spoken acronyms", Fixture::acronyms, ReplayModel::parakeet, ReplayRoute::workerFinal, ReplayFlag::none,
         {deliveryPhases, Visual::succeeded, RecordingEnd::held, acronyms, {"dict"}, "Проверь API-ключ и VPN"},
         "acronyms: апи ключ → API-ключ, впн → VPN"},
        {"worker final without a model", Fixture::phrase, ReplayModel::none, ReplayRoute::workerFinal, ReplayFlag::none, delivered, ""},
        {"Whisper request without a model", Fixture::phrase, ReplayModel::none, ReplayRoute::whisper, ReplayFlag::none, delivered, ""},
        {"silence", Fixture::silence, ReplayModel::parakeet, ReplayRoute::workerFinal, ReplayFlag::none, skipped,
         "silence (peak=0.0010, "},
        {"dead capture", Fixture::dead, ReplayModel::parakeet, ReplayRoute::workerFinal, ReplayFlag::none, skipped,
         "⚠ DEAD CAPTURE (peak=0.0000, "},
        {"quiet phrase on Parakeet", Fixture::quiet, ReplayModel::parakeet, ReplayRoute::workerFinal, ReplayFlag::none, delivered,
         "quiet recording (peak=0.0050, "},
        {"quiet phrase on Whisper", Fixture::quiet, ReplayModel::whisper, ReplayRoute::whisper, ReplayFlag::none, delivered,
         "quiet recording (peak=0.0050, "},
        {"21 s recording, mostly silent", Fixture::long21, ReplayModel::parakeet, ReplayRoute::workerFinal, ReplayFlag::none, delivered,
         "final length guard: 17 chars on 21.0 s of audio, speech 1.4 s (Silero "},
        {"command", Fixture::phrase, ReplayModel::whisper, ReplayRoute::whisper, ReplayFlag::command,
         {{"begin", "recognition", "command", "completion"}, Visual::continues, RecordingEnd::held, phrase, {"dict"}, ""},
         "Screen command (auto): dictation is not pasted into the field"},
        {"practice", Fixture::phrase, ReplayModel::parakeet, ReplayRoute::workerFinal, ReplayFlag::practice,
         {{"begin", "completion"}, Visual::succeeded, RecordingEnd::deleted, std::nullopt, {}, ""}, ""},
        {"history only", Fixture::phrase, ReplayModel::parakeet, ReplayRoute::workerFinal, ReplayFlag::historyOnly,
         {{"begin", "recognition", "cancelled", "completion"}, Visual::idle, RecordingEnd::held, phrase, {}, ""},
         " kept=true "},
    };
    // clang-format on
    for (const auto& row : rows) {
        // Rows run in table order within one test. A worker started by an earlier row is used
        // again, since startWorker launches one only when none is ready.
        replay(row);
    }
}

} // namespace
} // namespace marlet::testing
