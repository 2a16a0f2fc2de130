#pragma once

#include "NativeASRBackend.hpp"
#include "NativeASRDynamicLibrary.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace marlet {

// The speech library's configuration records, as it lays them out: each begins with its size.
struct MarletNemoBackend {
    std::uint64_t size;
    std::int32_t gpu;
};
struct MarletNemoModel {
    std::uint64_t size;
    const char* path;
    const char* name;
};
struct MarletNemoStreaming {
    std::uint64_t size;
    float chunk_size;
    float left;
    float right;
    std::int32_t context;
};
struct MarletNemoConfig {
    std::uint64_t size;
    const MarletNemoBackend* backend;
    const MarletNemoModel* model;
    const MarletNemoStreaming* streaming;
    const void* decoder;
    const void* vad;
    const void* endpointing;
    const void* postproc;
    const void* diar;
    const void* batching;
};
struct MarletNemoRecognitionOptions {
    std::uint64_t size;
    const char* request_id;
    const char* language_code;
    bool interim_results;
    bool enable_word_time_offsets;
    bool enable_automatic_punctuation;
    bool verbatim_transcripts;
    bool profanity_filter;
    std::int32_t stop_history_eou_ms;
    const void* speech_contexts;
    std::uint64_t speech_context_count;
    std::int32_t max_alternatives;
    bool enable_speaker_diarization;
    std::int32_t max_speaker_count;
};
static_assert(sizeof(MarletNemoBackend) == 16 && sizeof(MarletNemoModel) == 24 &&
              sizeof(MarletNemoStreaming) == 24 && sizeof(MarletNemoConfig) == 80 &&
              sizeof(MarletNemoRecognitionOptions) == 72 &&
              offsetof(MarletNemoRecognitionOptions, stop_history_eou_ms) == 32);

// The "nemotron" engine: streaming recognition in Russian through the speech library's C
// interface; no drafts, no stretch decoding, nothing to warm up.
class NativeASRNemotronBackend final : public NativeASRBackend,
                                       public std::enable_shared_from_this<NativeASRNemotronBackend> {
public:
    struct Calls {
        std::int32_t (*create)(const MarletNemoConfig*, void**);
        void (*destroy)(void*);
        MarletNemoRecognitionOptions (*defaultOptions)();
        std::int32_t (*recognize)(void*, const MarletNemoRecognitionOptions*, void**);
        std::int32_t (*push)(void*, const float*, std::int64_t, std::int32_t);
        std::int32_t (*next)(void*, void**);
        std::int32_t (*finish)(void*);
        void (*close)(void*);
        bool (*isFinal)(const void*);
        const char* (*transcript)(const void*, std::int64_t);
        void (*destroyResult)(void*);
    };

    static std::shared_ptr<NativeASRNemotronBackend> load(const std::string& libraryPath,
                                                          const std::string& modelPath);
    ~NativeASRNemotronBackend() override;

    const std::set<std::string>& supportedLanguages() const override;
    void warmUp() override {}
    std::unique_ptr<NativeASRStream> makeStream(const std::string& language) override;

    const Calls& calls() const { return calls_; }

    // Public for make_shared; use load().
    explicit NativeASRNemotronBackend(std::unique_ptr<NativeASRDynamicLibrary> library);

private:
    std::unique_ptr<NativeASRDynamicLibrary> library_;
    Calls calls_{};
    void* recognizer_ = nullptr;
    std::unique_ptr<MarletNemoBackend> backendStorage_;
    std::unique_ptr<MarletNemoModel> modelStorage_;
    std::unique_ptr<MarletNemoStreaming> streamingStorage_;
    std::unique_ptr<MarletNemoConfig> configStorage_;
    std::unique_ptr<char[]> modelPathStorage_;
};

} // namespace marlet
