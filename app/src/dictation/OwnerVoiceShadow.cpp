/*
 * Runs each dictation through the check: observe copies the audio onto the serial queue, where
 * process loads the store and embeds the recording. With a voiceprint it logs a verdict; without
 * one it gathers embeddings in the store until enough of them agree to build one. Kept recordings
 * are tried first, once a run. process must stay on that queue, since the run state and the
 * load-then-save of the store have no lock. The vector functions at the end hold no state.
 */
#include "dictation/OwnerVoiceShadow.hpp"

#include "common/Log.hpp"
#include "common/StringFormat.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <cmath>

namespace marlet::OwnerVoiceShadow {
namespace {

// Touched only on the queue: whether the kept recordings were tried in this run.
struct OwnerVoiceRun {
    platform::DispatchQueue queue{std::string(queueLabel), platform::QualityOfService::utility};
    bool keptRecordingsTried = false;
};

OwnerVoiceRun& ownerVoiceRun() {
    return platform::Platform::current().shared<OwnerVoiceRun>();
}

double normOf(std::span<const float> values) {
    double sum = 0;
    for (float v : values) {
        sum += static_cast<double>(v) * v;
    }
    return std::sqrt(sum);
}

// Carries the current model name because loadStore drops a store saved under another one.
Store freshStore() {
    return Store{std::string(modelName), Store::Source::dictations, std::nullopt, 0, std::nullopt, {}};
}

// Both the embedding and the voiceprint must be present; they are dereferenced unchecked. The
// arguments follow the order of the placeholders.
void logVerdict(const Embedded& embedded, const Store& store) {
    const double similarity = cosineSimilarity(*embedded.embedding, *store.voiceprint);
    const Verdict v = verdict(similarity, embedded.audioSeconds);
    Log::write(formatString("owner-voice: similarity=%.3f verdict=%@ audio=%.1fs embed=%dms voiceprint=%d/%@",
                            {similarity, std::string(verdictNames.rawValue(v)), embedded.audioSeconds,
                             embedded.milliseconds, std::int64_t{store.clips},
                             std::string(sourceNames.rawValue(store.source))}));
}

// Takes over the loaded store, adds one embedding and saves it, so that gathering goes on across
// launches.
void collectPending(Store store, Embedding embedding) {
    store.pending.push_back(std::move(embedding));
    if (static_cast<int>(store.pending.size()) >= pendingForBuild) {
        if (auto built = buildVoiceprint(store.pending)) {
            store.voiceprint = std::move(built->voiceprint);
            store.clips = built->clips;
            store.built = platform::Clock::active().now();
            store.pending.clear();
            Log::write("owner-voice: voiceprint built from " + std::to_string(store.clips) + " dictations");
        } else {
            // Dropping only the oldest leaves 7, so the next accepted dictation brings the count
            // back to 8 and tries again with a newer set.
            store.pending.erase(store.pending.begin());
        }
    }
    (void)saveStore(store);
}

} // namespace

bool isEnabled() {
    const auto value = platform::Defaults::standard().object(settingKey);
    if (!value) {
        return false;
    }
    // The setting may be stored as a flag or as a number; a number other than 0 means on, and a
    // value that gives neither means off.
    if (const auto flag = value->asBool()) {
        return *flag;
    }
    const auto number = value->asDouble();
    return number && *number != 0;
}

void observe(const std::string& audio) {
    if (!isEnabled()) {
        return;
    }
    // The audio is captured by copy, as the caller's string may be gone when the job runs. The
    // setting is read only here, so a job already queued still runs after it is turned off.
    ownerVoiceRun().queue.async([audio] { process(audio); });
}

void process(const std::string& audio) {
    std::optional<Store> store = loadStore();
    OwnerVoiceRun& run = ownerVoiceRun();
    if ((!store || !store->voiceprint) && !run.keptRecordingsTried) {
        // Set before the attempt, so a failed build is not repeated for every dictation of the
        // run.
        run.keptRecordingsTried = true;
        if (auto kept = buildFromKeptRecordings()) {
            // Replaces the loaded store whole, pending embeddings included. This dictation is then
            // judged against the new voiceprint even if the save fails.
            store = std::move(kept);
            (void)saveStore(*store);
            Log::write("owner-voice: voiceprint built from " + std::to_string(store->clips) +
                       " kept recordings");
        }
    }
    Embedded embedded = embedRecording(audio);
    if (!embedded.embedding) {
        return;
    }
    Store current = store ? std::move(*store) : freshStore();
    if (current.voiceprint) {
        logVerdict(embedded, current);
        return;
    }
    // A dictation under 4 s is not gathered and leaves the saved store as it was.
    if (embedded.audioSeconds >= shortestClipSeconds && embedded.audioSeconds <= longestClipSeconds) {
        collectPending(std::move(current), std::move(*embedded.embedding));
    }
}

// Too little audio is unsure whatever the similarity. From 3 s on, 0.45 is owner, 0.11 is
// notOwner, and 0.12 up to just below 0.45 is unsure.
Verdict verdict(double similarity, double audioSeconds) {
    if (audioSeconds < minimumVerdictSeconds) {
        return Verdict::unsure;
    }
    if (similarity >= ownerSimilarity) {
        return Verdict::owner;
    }
    return similarity < notOwnerSimilarity ? Verdict::notOwner : Verdict::unsure;
}

double cosineSimilarity(std::span<const float> a, std::span<const float> b) {
    if (a.empty() || a.size() != b.size()) {
        return 0;
    }
    // For (3, 4) and (4, 3) the norms give 5 * 5 = 25 and the dot product 24, so the result is
    // 0.96.
    const double norms = normOf(a) * normOf(b);
    if (norms == 0) {
        return 0;
    }
    double dot = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        dot += static_cast<double>(a[i]) * b[i];
    }
    return dot / norms;
}

std::optional<Embedding> meanVoiceprint(std::span<const Embedding> embeddings) {
    if (embeddings.empty() || embeddings.front().empty()) {
        return std::nullopt;
    }
    const std::size_t size = embeddings.front().size();
    std::vector<double> sum(size, 0.0);
    for (const Embedding& e : embeddings) {
        if (e.size() != size) {
            return std::nullopt;
        }
        const double norm = normOf(e);
        for (std::size_t i = 0; i < size; ++i) {
            // Scaling to unit length first gives each embedding the same weight: (3, 0) and (0, 1)
            // add up to (1, 1), not (3, 1). An all-zero embedding is added as it is to avoid
            // dividing by zero.
            sum[i] += norm > 0 ? e[i] / norm : e[i];
        }
    }
    Embedding mean(size);
    for (std::size_t i = 0; i < size; ++i) {
        mean[i] = static_cast<float>(sum[i] / static_cast<double>(embeddings.size()));
    }
    // Embeddings that cancel out leave a zero mean, returned unscaled; cosineSimilarity then gives
    // 0 against it.
    if (const double norm = normOf(mean); norm > 0) {
        for (float& v : mean) {
            v = static_cast<float>(v / norm);
        }
    }
    return mean;
}

std::optional<Built> buildVoiceprint(std::span<const Embedding> embeddings) {
    if (static_cast<int>(embeddings.size()) < minimumConsistent) {
        return std::nullopt;
    }
    std::vector<Embedding> kept;
    for (std::size_t i = 0; i < embeddings.size(); ++i) {
        std::vector<Embedding> others;
        for (std::size_t j = 0; j < embeddings.size(); ++j) {
            if (j != i) {
                // Each embedding is held against the mean of the others only, since its own share
                // in the mean would raise its similarity.
                others.push_back(embeddings[j]);
            }
        }
        const auto mean = meanVoiceprint(others);
        if (!mean) {
            return std::nullopt;
        }
        if (cosineSimilarity(embeddings[i], *mean) >= consistency) {
            kept.push_back(embeddings[i]);
        }
    }
    // With 8 embeddings of which 2 fall below the threshold, 6 remain and are averaged; if 4 fall
    // below it, the 4 left are too few.
    if (static_cast<int>(kept.size()) < minimumConsistent) {
        return std::nullopt;
    }
    auto mean = meanVoiceprint(kept);
    if (!mean) {
        return std::nullopt;
    }
    return Built{std::move(*mean), static_cast<int>(kept.size())};
}

} // namespace marlet::OwnerVoiceShadow
