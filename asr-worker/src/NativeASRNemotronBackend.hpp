/*
 * Declares a recognition back end that owns a loaded library, the table of functions taken from
 * it, one recognizer and the configuration records given to that recognizer. Objects come from
 * load, which fills these in order; streams made later reach the function table through calls()
 * and hold a shared pointer to the back end.
 */
#pragma once

#include "NativeASRBackend.hpp"
#include "NativeASRDynamicLibrary.hpp"
#include "nemo_speech_asr.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace marlet {

// The speech library's records as it lays them out, each beginning with its size.
static_assert(sizeof(nemo_speech_asr_backend_config) == 16 && sizeof(nemo_speech_asr_model_config) == 24 &&
              sizeof(nemo_speech_asr_streaming_config) == 24 && sizeof(nemo_speech_asr_config) == 80 &&
              sizeof(nemo_speech_asr_recognition_options) == 72 &&
              offsetof(nemo_speech_asr_recognition_options, stop_history_eou_ms) == 32);

// The "nemotron" engine: streaming recognition in Russian through the speech library's C
// interface; no drafts, no stretch decoding, nothing to warm up.
class NativeASRNemotronBackend final : public NativeASRBackend,
                                       public std::enable_shared_from_this<NativeASRNemotronBackend> {
public:
    // The signatures must match the library's C interface exactly: symbols are looked up by name
    // and cast, so a wrong parameter type would go unnoticed until the call misbehaves.
    struct Calls {
        std::int32_t (*create)(const nemo_speech_asr_config*, void**);
        void (*destroy)(void*);
        nemo_speech_asr_recognition_options (*defaultOptions)();
        std::int32_t (*recognize)(void*, const nemo_speech_asr_recognition_options*, void**);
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
    // Declared first and so destroyed last; calls_ points into this library.
    std::unique_ptr<NativeASRDynamicLibrary> library_;
    Calls calls_{};
    // Null until load has created it; the destructor relies on that to tell a finished load from a
    // failed one.
    void* recognizer_ = nullptr;
    // The records handed to create, kept here because configStorage_ refers to the three others,
    // and modelStorage_ to the path characters, by raw pointer.
    std::unique_ptr<nemo_speech_asr_backend_config> backendStorage_;
    std::unique_ptr<nemo_speech_asr_model_config> modelStorage_;
    std::unique_ptr<nemo_speech_asr_streaming_config> streamingStorage_;
    std::unique_ptr<nemo_speech_asr_config> configStorage_;
    std::unique_ptr<char[]> modelPathStorage_;
};

} // namespace marlet
