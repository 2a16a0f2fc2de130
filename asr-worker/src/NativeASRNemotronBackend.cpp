/*
 * Runs streaming recognition through a C library that is loaded at run time. load opens the
 * library, looks up its functions, builds the configuration records and creates the recognizer;
 * makeStream then starts a recognition on it and wraps the stream handle. Samples go in through
 * push, and after a successful push or finish one result is asked for and turned into a back-end
 * result. Streams share ownership of the back end, so the recognizer and the library outlive the
 * streams that use them.
 */
#include "NativeASRNemotronBackend.hpp"

#include "NativeASRWorkerFailure.hpp"
#include "NativePilotEngine.hpp"

#include <cstring>
#include <new>
#include <utility>

namespace marlet {

namespace {

// One stream of the speech library; it keeps the back end, and so the library, alive.
class NativeASRNemotronStream final : public NativeASRStream {
public:
    NativeASRNemotronStream(std::shared_ptr<NativeASRNemotronBackend> backend, void* stream)
        : backend_(std::move(backend)), stream_(stream) {}
    // Closing in the destructor body comes before backend_ is released, so the library is still
    // loaded for the call.
    ~NativeASRNemotronStream() override { close(); }

    std::optional<NativeASRBackendResult> push(std::span<const float> samples) override {
        if (stream_ == nullptr) {
            fail("native-stream-closed");
        }
        // The last argument is the sample rate, so the samples must already be at 16 kHz.
        if (calls().push(stream_, samples.data(), static_cast<std::int64_t>(samples.size()), 16000) != 0) {
            fail("native-runtime-failed");
        }
        return takeResult();
    }

    std::optional<NativeASRBackendResult> finish() override {
        if (stream_ == nullptr) {
            fail("native-stream-closed");
        }
        if (calls().finish(stream_) != 0) {
            fail("native-runtime-failed");
        }
        return takeResult();
    }

    void close() noexcept override {
        if (stream_ != nullptr) {
            // stream_ is cleared as the handle is handed over, so a second close, such as the
            // destructor's after an explicit one, does nothing, and a later push fails with
            // "native-stream-closed".
            calls().close(std::exchange(stream_, nullptr));
        }
    }

private:
    const NativeASRNemotronBackend::Calls& calls() const { return backend_->calls(); }

    std::optional<NativeASRBackendResult> takeResult() {
        if (stream_ == nullptr) {
            fail("native-stream-closed");
        }
        // One call takes at most one result. A zero return with result still null means that there
        // is nothing to report yet, which is different from a failure.
        void* result = nullptr;
        if (calls().next(stream_, &result) != 0) {
            fail("native-runtime-failed");
        }
        if (result == nullptr) {
            return std::nullopt;
        }
        const char* transcript = calls().transcript(result, 0);
        // The transcript has to be read before destroyResult, since its pointer was obtained from
        // that result. A null transcript becomes an empty text, not a missing result.
        NativeASRBackendResult answer{calls().isFinal(result), transcript == nullptr ? "" : transcript,
                                      std::nullopt};
        calls().destroyResult(result);
        return answer;
    }

    std::shared_ptr<NativeASRNemotronBackend> backend_;
    void* stream_;
};

} // namespace

NativeASRNemotronBackend::NativeASRNemotronBackend(std::unique_ptr<NativeASRDynamicLibrary> library)
    : library_(std::move(library)) {}

std::shared_ptr<NativeASRNemotronBackend> NativeASRNemotronBackend::load(const std::string& libraryPath,
                                                                         const std::string& modelPath) {
    // If a later step throws, the half-built back end is destroyed with recognizer_ still null, so
    // its destructor skips destroy and just lets the library go.
    auto backend = std::make_shared<NativeASRNemotronBackend>(NativeASRDynamicLibrary::open(libraryPath));
    const NativeASRDynamicLibrary& library = *backend->library_;
    Calls& c = backend->calls_;
    c.create = library.require<std::int32_t(const nemo_speech_asr_config*, void**)>("nemo_speech_asr_create");
    c.destroy = library.require<void(void*)>("nemo_speech_asr_destroy");
    c.defaultOptions =
        library.require<nemo_speech_asr_recognition_options()>("nemo_speech_asr_recognition_options_default");
    c.recognize = library.require<std::int32_t(void*, const nemo_speech_asr_recognition_options*, void**)>(
        "nemo_speech_asr_streaming_recognize");
    c.push = library.require<std::int32_t(void*, const float*, std::int64_t, std::int32_t)>(
        "nemo_speech_asr_stream_push_f32");
    c.next = library.require<std::int32_t(void*, void**)>("nemo_speech_asr_stream_next");
    c.finish = library.require<std::int32_t(void*)>("nemo_speech_asr_stream_finish");
    c.close = library.require<void(void*)>("nemo_speech_asr_stream_close");
    c.isFinal = library.require<bool(const void*)>("nemo_speech_asr_result_is_final");
    c.transcript =
        library.require<const char*(const void*, std::int64_t)>("nemo_speech_asr_result_transcript");
    c.destroyResult = library.require<void(void*)>("nemo_speech_asr_result_destroy");

    // The records below point to one another and to this path by raw pointer, so they are held in
    // members that last as long as the recognizer. The extra byte is for the terminating zero,
    // which the memcpy brings along.
    backend->modelPathStorage_.reset(new (std::nothrow) char[modelPath.size() + 1]);
    if (!backend->modelPathStorage_) {
        fail("nemotron-create-failed");
    }
    std::memcpy(backend->modelPathStorage_.get(), modelPath.c_str(), modelPath.size() + 1);
    backend->backendStorage_.reset(
        new nemo_speech_asr_backend_config{sizeof(nemo_speech_asr_backend_config), 0});
    backend->modelStorage_.reset(new nemo_speech_asr_model_config{sizeof(nemo_speech_asr_model_config),
                                                                  backend->modelPathStorage_.get(), nullptr});
    backend->streamingStorage_.reset(
        new nemo_speech_asr_streaming_config{sizeof(nemo_speech_asr_streaming_config), 1.6f, 0.0f, 0.0f, 13});
    backend->configStorage_.reset(new nemo_speech_asr_config{
        sizeof(nemo_speech_asr_config), backend->backendStorage_.get(), backend->modelStorage_.get(),
        backend->streamingStorage_.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
    void* recognizer = nullptr;
    // A zero return code is not enough: a null recognizer counts as a failure too.
    if (c.create(backend->configStorage_.get(), &recognizer) != 0 || recognizer == nullptr) {
        fail("nemotron-create-failed");
    }
    backend->recognizer_ = recognizer;
    return backend;
}

NativeASRNemotronBackend::~NativeASRNemotronBackend() {
    // Members are released after this body, so the library and the configuration records are still
    // there while the recognizer is destroyed.
    if (recognizer_ != nullptr) {
        calls_.destroy(recognizer_);
    }
}

const std::set<std::string>& NativeASRNemotronBackend::supportedLanguages() const {
    return NativePilotEngines::nemotronLanguages();
}

// The requested language is ignored; the stream is set to "ru-RU" whatever the caller passes.
std::unique_ptr<NativeASRStream> NativeASRNemotronBackend::makeStream(const std::string&) {
    nemo_speech_asr_recognition_options options = calls_.defaultOptions();
    options.interim_results = true;
    options.enable_automatic_punctuation = true;
    // A local array is enough because it lives until after the recognize call that reads the
    // options.
    const char language[] = "ru-RU";
    options.language_code = language;
    void* stream = nullptr;
    if (calls_.recognize(recognizer_, &options, &stream) != 0 || stream == nullptr) {
        fail("native-runtime-failed");
    }
    // shared_from_this needs a back end already owned by a shared_ptr, as load returns it; on any
    // other object it throws.
    return std::make_unique<NativeASRNemotronStream>(shared_from_this(), stream);
}

} // namespace marlet
