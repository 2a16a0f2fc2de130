/*
 * Runs token batches through a CTranslate2 model on the CPU. The factory loads the model once, and
 * each batch call then maps the caller's limits onto the library's options and collects one output
 * per input. Exceptions from loading and from translating are turned into error strings, so
 * callers deal only with std::expected.
 */
#include "fixup-daemon/src/CTranslate2Engine.hpp"

#include <ctranslate2/translator.h>
#include <exception>

namespace marlet {

namespace {

class CTranslate2Engine final : public TranslationEngine {
public:
    // The single device index 0 gives one replica; the false turns tensor parallelism off.
    explicit CTranslate2Engine(const std::string& modelDir)
        : translator_(modelDir, ctranslate2::Device::CPU, ctranslate2::ComputeType::INT8, std::vector<int>{0},
                      false, replicaPool()) {}

    std::expected<TokenBatch, std::string> translateBatch(const TokenBatch& batch,
                                                          const TranslationOptions& options) override {
        ctranslate2::TranslationOptions translation;
        translation.beam_size = options.beamSize;
        translation.max_input_length = options.maxInputLength;
        translation.max_decoding_length = options.maxDecodingLength;
        translation.min_decoding_length = options.minDecodingLength;
        // One hypothesis per example is enough, because only result.output() is read below.
        translation.num_hypotheses = 1;
        // Sampling from the single best candidate rules out random choice, so temperature has no
        // effect on the result.
        translation.sampling_topk = 1;
        translation.sampling_temperature = 1;
        translation.patience = 1;
        translation.length_penalty = 1;
        translation.repetition_penalty = 1;
        translation.coverage_penalty = 0;
        translation.no_repeat_ngram_size = 0;
        translation.return_scores = false;
        translation.return_attention = false;
        translation.return_alternatives = false;
        translation.return_end_token = false;
        try {
            // A maximum batch size of 0 keeps the library from splitting the batch again. Results
            // come back in input order, which lets callers match them by index.
            const auto results =
                translator_.translate_batch(batch, translation, 0, ctranslate2::BatchType::Examples);
            TokenBatch hypotheses;
            hypotheses.reserve(results.size());
            for (const auto& result : results) {
                hypotheses.push_back(result.output());
            }
            return hypotheses;
        } catch (const std::exception& error) {
            return std::unexpected(error.what());
        }
    }

private:
    // Static because it runs in the constructor's initializer list, before the translator exists.
    static ctranslate2::ReplicaPoolConfig replicaPool() {
        ctranslate2::ReplicaPoolConfig config;
        config.num_threads_per_replica = 4;
        // 0 lets the library choose the queue length, and the core offset of -1 leaves threads
        // unpinned.
        config.max_queued_batches = 0;
        config.cpu_core_offset = -1;
        return config;
    }

    ctranslate2::Translator translator_;
};

} // namespace

std::expected<std::unique_ptr<TranslationEngine>, std::string>
makeCTranslate2Engine(const std::string& modelDir) {
    try {
        return std::make_unique<CTranslate2Engine>(modelDir);
    } catch (const std::exception& error) {
        return std::unexpected(error.what());
    }
}

} // namespace marlet
