/*
 * Follows recordings of generated speech through the owner-voice check: into embeddings, a stored
 * voiceprint, a verdict and the log lines that tell of each. The pure functions for verdict,
 * similarity, mean and build are tested on small hand-made vectors. The other tests share a
 * fixture that prepares the model file, the native functions and the setting, and read the outcome
 * from the store file and the log. observe() leaves its work to a queue, so its results are waited
 * for; those of process() are checked as soon as it returns. The last tests work on the store file
 * itself: its permissions, spoiled contents and other writers.
 */
#include "dictation/OwnerVoiceShadow.hpp"

#include "common/DeveloperRoot.hpp"
#include "dictation/Recordings.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/foundation/SettledRead.hpp"
#include "platform/runtime/Thread.hpp"
#include "recognition/SherpaEngine.hpp"
#include "standins/sherpa/src/SpeakerModelFile.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/FileMode.hpp"
#include "tests/support/ForeignWriter.hpp"
#include "tests/support/OffTheMainThread.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tone/ToneSpeech.hpp"
#include "tone/ToneWave.hpp"

#include <atomic>
#include <dlfcn.h>
#include <fstream>
#include <gmock/gmock.h>

namespace marlet {
namespace {

namespace Owner = OwnerVoiceShadow;
using Owner::Embedding;
using Owner::Verdict;
using ::testing::ElementsAre;
using ::testing::StartsWith;

// A recording of `seconds` of tone speech (at most one character frame short) in `voice`.
std::string voiceRecording(int voice, double seconds) {
    tone::ToneSpeech::Options options;
    options.voice = voice;
    // Without lead and trail frames the length comes from the characters alone, which the tests at
    // exact second limits depend on.
    options.leadFrames = 0;
    options.trailFrames = 0;
    // The cast rounds down, so a clip is never longer than asked for: one of 2.9 s stays below a
    // limit of 3 s.
    const int characters =
        static_cast<int>(seconds * tone::ToneSpeech::sampleRate / tone::ToneSpeech::frameLength);
    const auto audio =
        tone::ToneSpeech::encode(std::string(static_cast<std::size_t>(characters), 'a'), options);
    const std::string pcm = tone::ToneWave::pcm16(audio.value());
    // The header states the size of the samples in bytes, so they have to be encoded before it can
    // be made.
    return tone::ToneWave::header(static_cast<std::uint32_t>(pcm.size())) + pcm;
}

// A unit vector along one dimension. Two with the same index have a similarity of 1 and two with
// different indexes 0, so a test can choose exactly which embeddings agree. The index must be
// below the size.
Embedding axis(std::size_t index, std::size_t size = 8) {
    Embedding e(size, 0.0f);
    e[index] = 1.0f;
    return e;
}

// Sets up all that the check needs to run: a model under the developer root of a test home, native
// functions and the setting turned on. Tests that want one of these otherwise change it before
// their first recording.
class OwnerVoiceShadowTest : public testing::AppTest {
protected:
    const std::filesystem::path root = home() / "developer";
    // Built from root, so root has to stay declared before it: members are initialized in the
    // order of their declaration.
    const std::filesystem::path model = root / Owner::modelPath;

    OwnerVoiceShadowTest() {
        // Points the developer root at the test's own folder, so that the model looked up there is
        // the one written below.
        platform::Environment::current().set(std::string(DeveloperRoot::developerRootVariable),
                                             root.string());
        std::filesystem::create_directories(model.parent_path());
        EXPECT_TRUE(standins::sherpa::SpeakerModelFile::write(model.string()));
        // RTLD_NOW resolves the library's symbols here, so one that cannot be resolved fails in
        // the setup and not in the middle of a test. RTLD_LOCAL keeps them out of the global
        // lookup; they are reached through this handle.
        library_ = ::dlopen(SHERPA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(library_, nullptr) << ::dlerror();
        // The first function finds native functions by name in the loaded library, the second
        // turns WAV bytes into samples. The first reads library_ through this, so it must not
        // outlive the fixture.
        Owner::setNatives({[this](const char* name) { return ::dlsym(library_, name); },
                           [](std::string_view wav) -> std::optional<Owner::Natives::Samples> {
                               // Copies what the engine read into the type the check takes; a WAV
                               // that cannot be read stays an empty optional.
                               auto read = SherpaEngine::readWAVSamples(wav);
                               return read ? std::optional(
                                                 Owner::Natives::Samples{read->samples, read->sampleRate})
                                           : std::nullopt;
                           }});
        platform::Defaults::standard().set(Owner::settingKey, true);
    }
    // Takes out the functions set by the constructor, one of which points into this object, before
    // the object goes.
    ~OwnerVoiceShadowTest() override { Owner::setNatives({}); }

    // Observes the recording and waits until the queue has logged `lines` more owner-voice lines.
    void observe(const std::string& recording) { Owner::observe(recording); }
    std::vector<std::string> ownerLines() { return logLinesStarting("owner-voice: "); }
    // The count is the total since the test began, not the number of new lines: after one line
    // about the build, three comparisons are waited for with 4. More lines than asked for also end
    // the wait.
    bool waitForOwnerLines(std::size_t count) {
        return testing::runMainUntil([&] { return ownerLines().size() >= count; }, 20);
    }

    // `usable` recordings of the owner kept long enough ago, beside some that may not be used.
    void keepRecordings(int usable) {
        const auto folder = Recordings::folderPath();
        std::filesystem::create_directories(folder);
        // File names carry the time in milliseconds. It is taken from the test's clock, so while
        // that stands still a second call makes the same names and writes over the earlier files.
        const auto now = static_cast<std::int64_t>(clock.now().unix() * 1000);
        const auto keep = [&](const std::string& name, double seconds) {
            std::ofstream(folder / name, std::ios::binary) << voiceRecording(1, seconds);
        };
        for (int i = 0; i < usable; ++i) {
            // Each one is a second older than the one before, starting a second past the minimum
            // age, so the names differ and all are old enough.
            keep("rec-" + std::to_string(now - Owner::keptRecordingMinimumAgeMs - 1000 * (i + 1)) + ".wav",
                 5);
        }
        const std::string old = std::to_string(now - 2 * Owner::keptRecordingMinimumAgeMs);
        // A second short of the minimum age.
        keep("rec-" + std::to_string(now - Owner::keptRecordingMinimumAgeMs + 1000) + ".wav", 5); // too young
        keep("rec-" + old + "1.wav", 3.5);                                                        // too short
        keep("rec-" + old + "2.wav", 21);                                                         // too long
        // Old enough and of a usable length, but the part after "rec-" is not a plain number.
        keep("rec-" + old + "x.wav", 5);
        // Here the number is good and the prefix is not "rec-".
        keep("take-" + old + ".wav", 5);
        // Five files are added to the usable ones, so a name used twice would show as a smaller
        // count. With keepRecordings(4) followed by keepRecordings(5) on an unmoved clock the
        // folder holds 10 files, not 19.
        EXPECT_EQ(
            std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator{}),
            usable + 5);
    }

    void* library_ = nullptr;
};

// Both similarity limits belong to the better verdict: 0.45 is still the owner and 0.12 still
// unsure. Length comes first: at 2.9 s even 0.99 or -1 gives unsure, while 3.0 s is enough for
// either verdict.
TEST(OwnerVoiceVerdictTest, TheVerdictFollowsTheThresholdsAndTheLengthOfTheAudio) {
    struct Case {
        double similarity, seconds;
        Verdict expected;
    };
    for (const Case& c : std::vector<Case>{{0.45, 3.0, Verdict::owner},
                                           {0.4499, 10, Verdict::unsure},
                                           {0.12, 10, Verdict::unsure},
                                           {0.1199, 10, Verdict::notOwner},
                                           {-1, 3.0, Verdict::notOwner},
                                           {0.99, 2.9, Verdict::unsure},
                                           {-1, 2.9, Verdict::unsure}}) {
        EXPECT_EQ(Owner::verdict(c.similarity, c.seconds), c.expected) << c.similarity << " " << c.seconds;
    }
}

TEST(OwnerVoiceVerdictTest, SimilarityAndMeanRefuseListsThatDoNotFit) {
    // The lists point the same way, so their lengths cancel out: 2 + 8 + 18 = 28, divided by the
    // root of 14 * 56, which is 28 too.
    EXPECT_DOUBLE_EQ(Owner::cosineSimilarity(Embedding{1, 2, 3}, Embedding{2, 4, 6}), 1.0);
    EXPECT_DOUBLE_EQ(Owner::cosineSimilarity(Embedding{1, 0}, Embedding{-1, 0}), -1.0);
    // Where no angle exists, for empty lists, unequal sizes or a list of zeros, the answer is 0
    // and not NaN or an access past the end.
    EXPECT_EQ(Owner::cosineSimilarity(Embedding{}, Embedding{}), 0.0);
    EXPECT_EQ(Owner::cosineSimilarity(Embedding{1, 2}, Embedding{1, 2, 3}), 0.0);
    EXPECT_EQ(Owner::cosineSimilarity(Embedding{0, 0}, Embedding{1, 0}), 0.0);

    // Scaled to length 1 first, {3, 0} becomes {1, 0}; the mean {0.5, 0.5} scaled again gives
    // 0.7071 twice. Averaged unscaled, the longer one would pull the result to about {0.95, 0.32}.
    const std::vector<Embedding> scaled{{3, 0}, {0, 1}};
    EXPECT_THAT(*Owner::meanVoiceprint(scaled),
                ElementsAre(::testing::FloatNear(0.7071068f, 1e-6f), ::testing::FloatNear(0.7071068f, 1e-6f)))
        << "each embedding counts once, whatever its length";
    // Dividing a zero mean by its length would make NaN of every value.
    const std::vector<Embedding> withZero{{0, 0}, {0, 0}};
    EXPECT_THAT(*Owner::meanVoiceprint(withZero), ElementsAre(0.0f, 0.0f)) << "a zero mean stays as it is";
    // Lists of different sizes, or without any values, have no mean, and the result is an empty
    // optional.
    const std::vector<Embedding> uneven{{1, 0}, {1, 0, 0}};
    EXPECT_FALSE(Owner::meanVoiceprint(uneven));
    const std::vector<Embedding> empties{{}, {}};
    EXPECT_FALSE(Owner::meanVoiceprint(empties));
}

// Each embedding is held against the mean of the rest, so an outlier cannot vouch for itself. In
// the first list an axis(0) meets three like it and four others: 3 / sqrt(9 + 4), about 0.83. An
// axis(1) meets nothing like it and gets 0.
TEST(OwnerVoiceVerdictTest, AVoiceprintNeedsFiveEmbeddingsCloseToTheMeanOfTheOthers) {
    std::vector<Embedding> fourConsistent{axis(0), axis(0), axis(0), axis(0),
                                          axis(1), axis(2), axis(3), axis(4)};
    EXPECT_FALSE(Owner::buildVoiceprint(fourConsistent)) << "only four are close to the others";

    // Now each axis(0) has four like it among the other seven, 4 / sqrt(16 + 3), about 0.92, and
    // the five of them reach the number needed.
    std::vector<Embedding> fiveConsistent{axis(0), axis(0), axis(0), axis(0),
                                          axis(0), axis(1), axis(2), axis(3)};
    const auto built = Owner::buildVoiceprint(fiveConsistent);
    ASSERT_TRUE(built);
    EXPECT_EQ(built->clips, 5);
    EXPECT_EQ(built->voiceprint, axis(0)) << "the mean of the kept ones only";

    // Perfect agreement does not make up for the fifth embedding.
    std::vector<Embedding> four{axis(0), axis(0), axis(0), axis(0)};
    EXPECT_FALSE(Owner::buildVoiceprint(four));
    // For each of the five axis(0) the others include the one of size 3, so meanVoiceprint refuses
    // them. The odd one has a mean of the others, but its similarity to a list of another size is
    // 0.
    std::vector<Embedding> withAnOddSize{axis(0), axis(0), axis(0), axis(0), axis(0), axis(0, 3)};
    EXPECT_FALSE(Owner::buildVoiceprint(withAnOddSize)) << "its mean of the others cannot be made";
}

TEST_F(OwnerVoiceShadowTest, EightDictationsOfTheOwnerBuildTheVoiceprintThatTellsVoicesApart) {
    const std::string owner = voiceRecording(1, 5);
    // pendingForBuild is the number of waiting embeddings that starts a build, 8 as the log line
    // below shows.
    for (int i = 0; i < Owner::pendingForBuild; ++i) {
        observe(owner);
    }
    // The embeddings are made on a queue, so the store is polled until a voiceprint is in it. A
    // store without one is not enough, since the pending embeddings are saved there first.
    ASSERT_TRUE(testing::runMainUntil(
        [] {
            const auto saved = Owner::loadStore();
            return saved && saved->voiceprint;
        },
        20))
        << "no voiceprint was built";
    EXPECT_THAT(ownerLines(), ElementsAre("owner-voice: voiceprint built from 8 dictations"));
    // Only the owner may read the voiceprint or enter its folder.
    EXPECT_EQ(testing::modeOf(Owner::storePath()), 0600u);
    EXPECT_EQ(testing::modeOf(Owner::storePath().parent_path()), 0700u);
    const auto store = Owner::loadStore();
    ASSERT_TRUE(store && store->voiceprint);
    EXPECT_EQ(store->source, Owner::Store::Source::dictations);
    // The build uses up the pending embeddings, so they are not kept beside the voiceprint made
    // from them.
    EXPECT_TRUE(store->pending.empty());
    EXPECT_TRUE(store->built);

    observe(owner);
    observe(voiceRecording(2, 5));
    observe(voiceRecording(1, 2.9));
    ASSERT_TRUE(waitForOwnerLines(4));
    const auto lines = ownerLines();
    // The voiceprint comes from eight copies of this same recording, hence exactly 1.000. The time
    // after "embed=" varies from run to run, so the line is checked from both ends.
    EXPECT_THAT(lines[1], StartsWith("owner-voice: similarity=1.000 verdict=owner audio=5.0s embed="));
    EXPECT_THAT(lines[1], ::testing::EndsWith("ms voiceprint=8/dictations"));
    EXPECT_THAT(lines[2], ::testing::HasSubstr(" verdict=not-owner audio=5.0s "));
    EXPECT_THAT(lines[3], ::testing::HasSubstr(" verdict=unsure audio=2.9s ")) << "too short for a verdict";
    EXPECT_EQ(Owner::loadStore(), store) << "comparing saves nothing";
}

TEST_F(OwnerVoiceShadowTest, FiveOldKeptRecordingsOfFourToTwentySecondsBuildTheVoiceprint) {
    keepRecordings(5);
    // Two calls give three lines: the first finds the kept recordings, builds from them and then
    // compares its own dictation as well; the second only compares.
    Owner::process(voiceRecording(1, 5));
    Owner::process(voiceRecording(1, 5));
    EXPECT_THAT(ownerLines(), ElementsAre("owner-voice: voiceprint built from 5 kept recordings",
                                          StartsWith("owner-voice: similarity=1.000 verdict=owner "),
                                          ::testing::EndsWith(" voiceprint=5/kept-recordings")));
    const auto store = Owner::loadStore();
    ASSERT_TRUE(store && store->voiceprint);
    EXPECT_EQ(store->source, Owner::Store::Source::keptRecordings);
    EXPECT_TRUE(store->built);
}

TEST_F(OwnerVoiceShadowTest, FourUsableKeptRecordingsAreTooFewAndAreTriedOncePerRun) {
    keepRecordings(4);
    Owner::process(voiceRecording(1, 5));
    // There would be enough recordings now, but the folder was already tried in this run and is
    // not looked at again. Both dictations therefore end up pending.
    keepRecordings(5);
    Owner::process(voiceRecording(1, 5));
    EXPECT_TRUE(ownerLines().empty());
    const auto store = Owner::loadStore();
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->voiceprint);
    EXPECT_EQ(store->pending.size(), 2u) << "the dictations wait for a voiceprint of their own";
}

TEST_F(OwnerVoiceShadowTest, WithoutAVoiceprintOnlyClipsOfFourToTwentySecondsArePending) {
    // 4.0 s is the shortest length taken. There is no folder of kept recordings here, and two
    // pending clips are too few for a build, so nothing is logged.
    for (double seconds : {3.5, 4.0, 21.0}) {
        Owner::process(voiceRecording(1, seconds));
    }
    const auto store = Owner::loadStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->pending.size(), 2u) << "3.5 s is too short; a 21 s recording counts its first 15 s";
    EXPECT_TRUE(ownerLines().empty());
}

TEST_F(OwnerVoiceShadowTest, AFailedBuildDropsTheOldestPendingEmbedding) {
    // The values are, in order: model, source, time of the build, number of clips, voiceprint and
    // pending embeddings. Seven are pending, so one more dictation starts a build, and as these
    // seven are at right angles to each other no five can agree.
    Owner::Store stored{std::string(Owner::modelName),
                        Owner::Store::Source::dictations,
                        std::nullopt,
                        0,
                        std::nullopt,
                        {axis(0), axis(1), axis(2), axis(3), axis(4), axis(5), axis(6)}};
    ASSERT_TRUE(Owner::saveStore(stored));
    Owner::process(voiceRecording(1, 5));
    const auto store = Owner::loadStore();
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->voiceprint);
    // Eight less the dropped one. The next dictation makes eight again and so brings another try,
    // with the older embeddings giving way one at a time.
    ASSERT_EQ(store->pending.size(), 7u);
    EXPECT_EQ(store->pending.front(), axis(1)) << "the oldest went";
}

TEST_F(OwnerVoiceShadowTest, OffTheCheckTakesNothing) {
    struct Case {
        const char* name;
        std::optional<platform::Defaults::Value> setting;
    };
    for (const Case& c : std::vector<Case>{{"unset", std::nullopt},
                                           {"false", platform::Defaults::Value(false)},
                                           {"zero", platform::Defaults::Value(std::int64_t{0})},
                                           {"a text", platform::Defaults::Value("yes")}}) {
        // The fixture turned the setting on, so the unset case has to remove it.
        if (c.setting) {
            platform::Defaults::standard().set(Owner::settingKey, *c.setting);
        } else {
            (void)platform::Defaults::standard().remove(Owner::settingKey);
        }
        EXPECT_FALSE(Owner::isEnabled()) << c.name;
        observe(voiceRecording(1, 5));
    }
    // The setting is on again before the queue runs. A recording that observe() had taken while it
    // was off would now be processed and leave a store, so the absent folder shows that the
    // setting is read when the recording comes in.
    platform::Defaults::standard().set(Owner::settingKey, std::int64_t{1});
    EXPECT_TRUE(Owner::isEnabled()) << "a number reads as a switch";
    clock.runUntilIdle();
    EXPECT_FALSE(std::filesystem::exists(Owner::storePath().parent_path()));
}

TEST_F(OwnerVoiceShadowTest, AModelThatIsNotTheExpectedOneTurnsTheCheckOffForTheRunOnce) {
    // Replaced before the first recording, because the digest is checked when the model is first
    // needed. Two recordings then give a single line.
    std::ofstream(model, std::ios::binary | std::ios::trunc) << "another model";
    Owner::process(voiceRecording(1, 5));
    Owner::process(voiceRecording(1, 5));
    EXPECT_THAT(ownerLines(),
                ElementsAre("owner-voice: model digest does not match, check is off for this run"));
    EXPECT_FALSE(Owner::loadStore());
}

TEST_F(OwnerVoiceShadowTest, AVoiceprintIsOnlySavedPrivateInAFolderOfOurOwn) {
    const auto folder = Owner::storePath().parent_path();
    const Owner::Store store{std::string(Owner::modelName),
                             Owner::Store::Source::dictations,
                             std::nullopt,
                             0,
                             std::nullopt,
                             {axis(0)}};
    std::filesystem::create_directories(folder);
    // The folder exists already and others may read it, so creating it with the right mode would
    // not be enough: saving has to change the mode.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all |
                                             std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read);
    ::umask(0);
    // With a umask of 0 nothing is masked out, so the modes checked below must come from the code
    // that saves. The usual umask is put back right after.
    ASSERT_TRUE(Owner::saveStore(store));
    ::umask(022);
    EXPECT_EQ(testing::modeOf(folder), 0700u) << "an open folder is closed first";
    EXPECT_EQ(testing::modeOf(Owner::storePath()), 0600u) << "whatever the umask";
    EXPECT_EQ(Owner::loadStore(), store);

    const auto elsewhere = home() / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    // The folder has to go before a link can take its name.
    std::filesystem::remove_all(folder);
    std::ofstream(elsewhere / "voiceprint.json") << "someone else's";
    std::filesystem::create_directory_symlink(elsewhere, folder);
    // Others could replace files in this folder, which is why saving through the link is refused.
    std::filesystem::permissions(elsewhere, std::filesystem::perms::all);
    EXPECT_FALSE(Owner::saveStore(store));
    EXPECT_EQ(testing::readBack(elsewhere / "voiceprint.json").value_or(""), "someone else's")
        << "nothing is written or removed through a link to a folder others can write in";
    EXPECT_THAT(ownerLines(), ElementsAre("owner-voice: voiceprint not saved"));

    // The person's own link to their folder is where they keep it (the other file gone: one that does
    // not read is not written over before it settles).
    std::filesystem::permissions(elsewhere, std::filesystem::perms::owner_all);
    std::filesystem::remove(elsewhere / "voiceprint.json");
    ASSERT_TRUE(Owner::saveStore(store));
    EXPECT_EQ(Owner::loadStore(), store);
    EXPECT_EQ(testing::modeOf(elsewhere / "voiceprint.json"), 0600u);

    // Removes the link itself and leaves the folder it points to. A plain file then takes the
    // name, so no folder can be made there.
    std::filesystem::remove(folder);
    std::ofstream(folder) << "a file";
    EXPECT_FALSE(Owner::saveStore(store));
    // One line for each refused save; the save through the person's own link between them adds
    // none.
    EXPECT_EQ(ownerLines().size(), 2u);
}

TEST_F(OwnerVoiceShadowTest, AStoreOfAnotherModelOrThatDoesNotDecodeIsAbsent) {
    const Owner::Store store{std::string(Owner::modelName),
                             Owner::Store::Source::keptRecordings,
                             platform::Date::fromUnix(1766156275),
                             5,
                             axis(2),
                             {}};
    ASSERT_TRUE(Owner::saveStore(store));
    const auto text = testing::readBack(Owner::storePath()).value();
    const auto json = platform::parseJson(text).value();
    // The date is stored as text in UTC, to the second.
    EXPECT_EQ(json.value("built", ""), "2025-12-19T14:57:55Z");
    EXPECT_EQ(json.value("source", ""), "kept-recordings");
    EXPECT_EQ(Owner::loadStore(), store);
    struct Case {
        const char* name;
        std::function<void(platform::Json&)> spoil;
        bool decodes; // a voiceprint of another model: absent; else the last good copy answers
    };
    // A successful save leaves a second copy of the text. It is read here so that each case can
    // remove the copy and put it back for the next.
    const auto copy = platform::SettledRead::lastGoodCopyOf(Owner::storePath());
    const auto copied = testing::readBack(copy).value();
    for (const Case& c : std::vector<Case>{
             {"another model", [](platform::Json& j) { j["model"] = "other"; }, true},
             {"no pending", [](platform::Json& j) { j.erase("pending"); }, false},
             {"a bad source", [](platform::Json& j) { j["source"] = "mic"; }, false},
             {"a bad date", [](platform::Json& j) { j["built"] = "yesterday"; }, false},
             {"a text among the floats", [](platform::Json& j) { j["voiceprint"][0] = "x"; }, false},
         }) {
        SCOPED_TRACE(c.name);
        // Starts each case from the intact JSON, so that only one thing is wrong at a time.
        platform::Json spoiled = json;
        c.spoil(spoiled);
        std::ofstream(Owner::storePath(), std::ios::trunc) << spoiled.dump();
        // Another model's store is readable and simply not usable here, so the copy is not asked.
        // The others cannot be decoded, and the copy gives back the store as it was saved.
        EXPECT_EQ(Owner::loadStore(), c.decodes ? std::nullopt : std::optional(store));
        std::filesystem::remove(copy);
        EXPECT_FALSE(Owner::loadStore()) << "without a last good copy";
        std::ofstream(copy, std::ios::trunc) << copied;
    }
}

// A voiceprint file that settles as something else than a voiceprint, garbage or JSON of another
// shape, is set aside and told, and the last good copy is read in its place; another model's
// voiceprint is a voiceprint, and stays.
TEST_F(OwnerVoiceShadowTest, AVoiceprintThatSettlesAsNoneIsSetAsideAndItsLastGoodCopyRead) {
    const Owner::Store store{std::string(Owner::modelName),
                             Owner::Store::Source::keptRecordings,
                             platform::Date::fromUnix(1766156275),
                             5,
                             axis(2),
                             {}};
    ASSERT_TRUE(Owner::saveStore(store));
    auto json = platform::parseJson(testing::readBack(Owner::storePath()).value()).value();
    platform::Json otherShape = json;
    otherShape["source"] = "mic";
    platform::Json otherModel = json;
    otherModel["model"] = "other";
    struct Case {
        const char* name;
        std::string text;
        bool setAside;
    };
    // Counts the files set aside so far, as their names are numbered from 1: garbage becomes
    // voiceprint.corrupt-1.json, the other shape voiceprint.corrupt-2.json, and no number 3 may
    // appear.
    int aside = 0;
    for (const Case& c : std::vector<Case>{{"garbage", "{\"model\": ", true},
                                           {"JSON of another shape", otherShape.dump(), true},
                                           {"another model's voiceprint", otherModel.dump(), false}}) {
        SCOPED_TRACE(c.name);
        std::ofstream(Owner::storePath(), std::ios::trunc) << c.text;
        std::optional<Owner::Store> loaded;
        // Read off the main thread, where loadStore can wait for the file to settle; only a
        // settled file is judged and set aside.
        ASSERT_TRUE(testing::runOffTheMainThread(clock, [&] { loaded = Owner::loadStore(); }));
        const std::string name = "voiceprint.corrupt-" + std::to_string(aside + 1) + ".json";
        EXPECT_EQ(std::filesystem::exists(Owner::storePath().parent_path() / name), c.setAside);
        if (c.setAside) {
            ++aside;
            EXPECT_EQ(loaded, store);
            // The text is kept unchanged under the new name, so nothing of the person's is lost.
            EXPECT_EQ(testing::readBack(Owner::storePath().parent_path() / name).value(), c.text);
            EXPECT_EQ(ownerLines().back(), "owner-voice: voiceprint.json did not read - kept as " + name +
                                               ", its last good copy read");
        } else {
            EXPECT_EQ(loaded, std::nullopt) << "not this model's";
            EXPECT_EQ(testing::readBack(Owner::storePath()).value(), c.text);
        }
    }
    EXPECT_EQ(ownerLines().size(), 2u);
}

// A voiceprint another copy of the app saved since this run read it is not written over: this run's
// change waits for a read of it. One being written when it is read is waited for off the main thread
// and read as its writer finished it.
TEST_F(OwnerVoiceShadowTest, AVoiceprintAnotherCopyWritesIsNeitherWrittenOverNorTakenHalfMade) {
    const Owner::Store theirs{std::string(Owner::modelName),
                              Owner::Store::Source::dictations,
                              std::nullopt,
                              0,
                              std::nullopt,
                              {axis(1), axis(2)}};
    const Owner::Store mine{std::string(Owner::modelName),
                            Owner::Store::Source::dictations,
                            std::nullopt,
                            0,
                            std::nullopt,
                            {axis(0)}};
    // Saved once only to get its text as the app writes it. Saving the other store next makes that
    // one the content this run knows.
    ASSERT_TRUE(Owner::saveStore(theirs));
    const std::string theirsText = testing::readBack(Owner::storePath()).value();
    ASSERT_TRUE(Owner::saveStore(mine));

    testing::ForeignWriter writer;
    ASSERT_TRUE(writer.replace(Owner::storePath(), theirsText));
    EXPECT_FALSE(Owner::saveStore(mine));
    EXPECT_EQ(testing::readBack(Owner::storePath()).value(), theirsText);
    EXPECT_THAT(ownerLines(), ElementsAre("owner-voice: voiceprint changed since it was read - not saved"));
    // This read is what allows the next save: the run now knows the content it is about to
    // replace.
    EXPECT_EQ(Owner::loadStore(), theirs);
    EXPECT_TRUE(Owner::saveStore(mine)) << "once read, it is written over";

    // The writer keeps the file open with just its first 10 characters in it, which is not yet
    // JSON that can be read.
    ASSERT_TRUE(writer.hold(Owner::storePath()) && writer.writeHeld(theirsText.substr(0, 10)));
    std::optional<Owner::Store> loaded;
    // Atomic because the test looks at it while the thread runs. The loaded store needs no such
    // care, as it is read only after the join.
    std::atomic<bool> done = false;
    platform::Thread loading("owner voice", [&] {
        loaded = Owner::loadStore();
        done = true;
    });
    clock.runUntilIdle();
    EXPECT_FALSE(done) << "the read waits for the writer, off the main thread";
    ASSERT_TRUE(writer.writeHeld(theirsText.substr(10)) && writer.closeHeld());
    // The clock is moved before the join: the join blocks this thread, and then nobody would be
    // left to move it.
    clock.advance(platform::SettledRead::quiet);
    loading.join();
    EXPECT_EQ(loaded, theirs);
}

} // namespace
} // namespace marlet
