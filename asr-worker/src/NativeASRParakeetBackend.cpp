/*
 * Drives a stateful speech model in a run-time library along three paths. makeStream uses the
 * model handle's own stream, which is why active_ admits one at a time; makeDraftStream creates a
 * separate library stream per call; decodeStretch keeps one more library stream and reuses it. The
 * first two hand out bridges, sets of three functions that step, reset and release the underlying
 * stream, while the windows to decode are chosen elsewhere. Drafts and stretches need the optional
 * stream functions and fail without them.
 */
#include "NativeASRParakeetBackend.hpp"

#include "NativeASRParakeetStream.hpp"
#include "NativeASRWorkerFailure.hpp"
#include "NativePilotEngine.hpp"
#include "ParakeetEncoderLimit.hpp"

#include <utility>

namespace marlet {

namespace {

// Keeps null, which the callers treat as a failed step, apart from an empty string, which is a
// valid decode without words.
std::optional<std::string> textOf(const char* text) {
    return text == nullptr ? std::nullopt : std::optional<std::string>(text);
}

} // namespace

NativeASRParakeetBackend::NativeASRParakeetBackend(std::unique_ptr<NativeASRDynamicLibrary> library)
    : library_(std::move(library)) {}

std::shared_ptr<NativeASRParakeetBackend> NativeASRParakeetBackend::load(const std::string& libraryPath,
                                                                         const std::string& modelPath) {
    auto backend = std::make_shared<NativeASRParakeetBackend>(NativeASRDynamicLibrary::open(libraryPath));
    const NativeASRDynamicLibrary& library = *backend->library_;
    const auto create = library.require<decltype(marlet_tdt_create)>("marlet_tdt_create");
    backend->destroyFunction_ = library.require<decltype(marlet_tdt_destroy)>("marlet_tdt_destroy");
    backend->resetFunction_ = library.require<decltype(marlet_tdt_reset)>("marlet_tdt_reset");
    backend->stepFunction_ = library.require<decltype(marlet_tdt_step)>("marlet_tdt_step");
    // find gives null instead of throwing, so a library without these functions still loads. One
    // missing function leaves streamCalls_ empty, and drafts and stretches are then refused as a
    // whole.
    const StreamCalls calls{
        library.find<decltype(marlet_tdt_stream_create)>("marlet_tdt_stream_create"),
        library.find<decltype(marlet_tdt_stream_destroy)>("marlet_tdt_stream_destroy"),
        library.find<decltype(marlet_tdt_stream_reset)>("marlet_tdt_stream_reset"),
        library.find<decltype(marlet_tdt_stream_step)>("marlet_tdt_stream_step"),
        library.find<decltype(marlet_tdt_stream_word_count)>("marlet_tdt_stream_word_count"),
        library.find<decltype(marlet_tdt_stream_word)>("marlet_tdt_stream_word")};
    if (calls.create && calls.destroy && calls.reset && calls.step && calls.wordCount && calls.word) {
        backend->streamCalls_ = calls;
    }
    // Created last, so that a missing function throws while handle_ is null and the destructor has
    // nothing to destroy.
    backend->handle_ = create(modelPath.c_str());
    if (backend->handle_ == nullptr) {
        fail("parakeet-create-failed");
    }
    return backend;
}

NativeASRParakeetBackend::~NativeASRParakeetBackend() {
    // The stream was created from handle_, so it goes first. The library itself is unloaded after
    // this body, when library_ is released.
    if (stretchStream_ != nullptr && streamCalls_) {
        streamCalls_->destroy(stretchStream_);
    }
    if (handle_ != nullptr) {
        destroyFunction_(handle_);
    }
}

const std::set<std::string>& NativeASRParakeetBackend::supportedLanguages() const {
    return NativePilotEngines::supportedLanguages();
}

void NativeASRParakeetBackend::warmUp() {
    auto stream = makeStream("auto");
    // 58049 is the smallest count for which nextStep at cursor 0 gives a regular window: 32000 +
    // 26048 = 58048 must be strictly less than the audio available.
    const std::vector<float> silence(58049, 0.0f);
    try {
        stream->push(silence);
        stream->finish();
    } catch (...) {
        stream->close();
        throw;
    }
    stream->close();
}

std::unique_ptr<NativeASRStream> NativeASRParakeetBackend::makeStream(const std::string&) {
    if (active_) {
        fail("parakeet-stream-busy");
    }
    // Reset comes before active_ is set, so a failed reset does not leave the back end marked
    // busy.
    if (resetFunction_(handle_) != 0) {
        fail("native-runtime-failed");
    }
    active_ = true;
    // The functions hold self, so the back end and its library stay alive for as long as the
    // bridge does.
    auto self = shared_from_this();
    return std::make_unique<NativeASRParakeetStream>(NativeASRParakeetBridge{
        [self](std::span<const float> window, std::int64_t start, std::int64_t emitStart,
               std::int64_t emitEnd, bool final) {
            return textOf(self->stepFunction_(self->handle_, window.data(),
                                              static_cast<std::int64_t>(window.size()), start, emitStart,
                                              emitEnd, final));
        },
        [self] { return self->resetFunction_(self->handle_) == 0; }, [self] { self->active_ = false; }});
}

std::unique_ptr<NativeASRStream> NativeASRParakeetBackend::makeDraftStream() {
    if (!streamCalls_) {
        fail("draft-unsupported");
    }
    marlet_tdt_stream* stream = streamCalls_->create(handle_);
    if (stream == nullptr) {
        fail("draft-stream-failed");
    }
    auto self = shared_from_this();
    // The three functions share one pointer cell. Release puts null in it, so a repeated release
    // finds nothing to destroy.
    auto owned = std::make_shared<marlet_tdt_stream*>(stream);
    return std::make_unique<NativeASRParakeetDraftStream>(NativeASRParakeetBridge{
        [self, owned](std::span<const float> window, std::int64_t start, std::int64_t emitStart,
                      std::int64_t emitEnd, bool final) {
            return textOf(self->streamCalls_->step(*owned, window.data(),
                                                   static_cast<std::int64_t>(window.size()), start, emitStart,
                                                   emitEnd, final));
        },
        [self, owned] { return self->streamCalls_->reset(*owned) == 0; },
        [self, owned] {
            if (*owned != nullptr) {
                self->streamCalls_->destroy(std::exchange(*owned, nullptr));
            }
        }});
}

NativeASRStretchDecoding::Stretch NativeASRParakeetBackend::decodeStretch(std::span<const float> samples) {
    if (!streamCalls_) {
        fail("stretch-decode-unsupported");
    }
    const auto count = static_cast<std::int64_t>(samples.size());
    // The whole stretch is decoded in one step, so it must fit the encoder at once; nothing is
    // split here.
    if (count == 0 || !ParakeetEncoderLimit::accepts(count, 16000)) {
        fail("stretch-length-unsupported");
    }
    if (stretchStream_ == nullptr) {
        stretchStream_ = streamCalls_->create(handle_);
        if (stretchStream_ == nullptr) {
            fail("stretch-stream-failed");
        }
    }
    // The stream is kept between calls, so it is reset each time; otherwise state from the
    // previous stretch would carry over into this one.
    if (streamCalls_->reset(stretchStream_) != 0) {
        fail("stretch-stream-failed");
    }
    // A single final window: 48000 samples give start 0 and an emit range of 0 to 48000.
    const char* text = streamCalls_->step(stretchStream_, samples.data(), count, 0, 0, count, true);
    if (text == nullptr) {
        fail("stretch-step-failed");
    }
    Stretch stretch{text, {}};
    // The word list is read from the stream's last step, so it must be fetched before the next
    // reset. Zero words is a valid answer; a negative count is a failure.
    const std::int64_t words = streamCalls_->wordCount(stretchStream_);
    if (words < 0) {
        fail("stretch-words-failed");
    }
    for (std::int64_t i = 0; i < words; ++i) {
        std::int64_t start = 0;
        std::int64_t end = 0;
        const char* word = streamCalls_->word(stretchStream_, i, &start, &end);
        if (word == nullptr) {
            fail("stretch-words-failed");
        }
        stretch.words.push_back({word, start, end});
    }
    return stretch;
}

} // namespace marlet
