// The marlet_tdt C interface: every call catches its failures and keeps the message per thread.

#include "TdtModel.hpp"
#include "marlet_tdt.h"

#include <exception>
#include <string>

using marlet::tdt::TdtModel;
using marlet::tdt::TdtStream;

// Gives the opaque C type a body around the C++ stream, so a stream made by a caller and a
// handle's own stream go through the same code.
struct marlet_tdt_stream {
    TdtStream stream;
};

struct marlet_tdt_handle {
    std::shared_ptr<TdtModel> model;
    // Takes one of the model's stream places for as long as the handle lives.
    std::unique_ptr<marlet_tdt_stream> own;
};

namespace {

// A successful call does not clear this, so it means something only right after a call that
// returned its failure value.
thread_local std::string lastError;

// Every call that can throw runs its work in here, since an exception must not cross into C
// callers. The caller names T, because the failure value and the work's result must both convert
// to it.
template <class T, class F> T guarded(T failure, F&& work) {
    try {
        return work();
    } catch (const std::exception& e) {
        lastError = e.what();
    } catch (...) {
        lastError = "Unknown failure";
    }
    return failure;
}

// Throws on null, so it may be used only inside guarded.
template <class P> P& live(P* pointer, const char* message) {
    if (pointer == nullptr) {
        throw std::runtime_error(message);
    }
    return *pointer;
}

TdtStream& streamOf(marlet_tdt_stream* stream) {
    return live(stream, "Null stream").stream;
}
// The own stream needs no check: marlet_tdt_create hands out a handle only after setting it.
TdtStream& ownStreamOf(marlet_tdt_handle* handle) {
    return live(handle, "Null model").own->stream;
}

} // namespace

#define MARLET_TDT_EXPORT __attribute__((visibility("default")))

extern "C" {

MARLET_TDT_EXPORT const char* marlet_tdt_error(void) {
    return lastError.c_str();
}

MARLET_TDT_EXPORT marlet_tdt_handle* marlet_tdt_create(const char* model_path) {
    return guarded<marlet_tdt_handle*>(nullptr, [&] {
        // The handle stays in a unique_ptr until both steps below have succeeded, so a throw in
        // either frees what was built so far.
        auto handle = std::make_unique<marlet_tdt_handle>();
        handle->model = TdtModel::load(&live(model_path, "Null model path"));
        // The stream is built in place inside the wrapper. TdtStream cannot be copied, and a stray
        // temporary would lower the model's stream count when destroyed. The own stream keeps no
        // word times, as no call here reads them.
        handle->own.reset(new marlet_tdt_stream{TdtStream(handle->model, false)});
        return handle.release();
    });
}

MARLET_TDT_EXPORT void marlet_tdt_destroy(marlet_tdt_handle* handle) {
    // Deleting null does nothing. Streams made from the handle hold their own share of the model
    // and go on working.
    delete handle;
}

MARLET_TDT_EXPORT int32_t marlet_tdt_reset(marlet_tdt_handle* handle) {
    return guarded<int32_t>(-1, [&] {
        ownStreamOf(handle).reset();
        return 0;
    });
}

MARLET_TDT_EXPORT const char* marlet_tdt_step(marlet_tdt_handle* handle, const float* samples, int64_t count,
                                              int64_t window_start, int64_t emit_start, int64_t emit_end,
                                              bool final) {
    return guarded<const char*>(nullptr, [&] {
        TdtStream& stream = ownStreamOf(handle);
        stream.step(samples, count, window_start, emit_start, emit_end, final);
        // The pointer leads into the stream's own string, so it holds only until the next step,
        // reset or destroy.
        return stream.text().c_str();
    });
}

MARLET_TDT_EXPORT marlet_tdt_stream* marlet_tdt_stream_create(marlet_tdt_handle* handle) {
    return guarded<marlet_tdt_stream*>(
        nullptr, [&] { return new marlet_tdt_stream{TdtStream(live(handle, "Null model").model, true)}; });
}

MARLET_TDT_EXPORT void marlet_tdt_stream_destroy(marlet_tdt_stream* stream) {
    delete stream;
}

MARLET_TDT_EXPORT int32_t marlet_tdt_stream_reset(marlet_tdt_stream* stream) {
    return guarded<int32_t>(-1, [&] {
        streamOf(stream).reset();
        return 0;
    });
}

MARLET_TDT_EXPORT const char* marlet_tdt_stream_step(marlet_tdt_stream* stream, const float* samples,
                                                     int64_t count, int64_t window_start, int64_t emit_start,
                                                     int64_t emit_end, bool final) {
    return guarded<const char*>(nullptr, [&] {
        TdtStream& s = streamOf(stream);
        const size_t before = s.step(samples, count, window_start, emit_start, emit_end, final);
        // Skips the text from earlier steps: with "ab" already there, before is 2 and the answer
        // is " cd". A step that adds nothing answers an empty string, not null. The string is
        // fetched after the step because appending may move its buffer.
        return s.text().c_str() + before;
    });
}

MARLET_TDT_EXPORT const char* marlet_tdt_stream_text(marlet_tdt_stream* stream) {
    return guarded<const char*>(nullptr, [&] { return streamOf(stream).text().c_str(); });
}

MARLET_TDT_EXPORT int64_t marlet_tdt_stream_word_count(marlet_tdt_stream* stream) {
    return guarded<int64_t>(-1, [&] { return static_cast<int64_t>(streamOf(stream).words().size()); });
}

MARLET_TDT_EXPORT const char* marlet_tdt_stream_word(marlet_tdt_stream* stream, int64_t index, int64_t* start,
                                                     int64_t* end) {
    return guarded<const char*>(nullptr, [&] {
        const TdtStream& s = streamOf(stream);
        // Checked before start and end are written, so a refused index leaves both untouched.
        if (index < 0 || index >= static_cast<int64_t>(s.words().size())) {
            throw std::runtime_error("Word index out of range");
        }
        const auto& word = s.words()[static_cast<size_t>(index)];
        // Either position may be skipped by passing null. Frames become samples here: frame 4 at
        // 1280 samples each is sample 5120.
        if (start != nullptr) {
            *start = word.start_frame * s.frame();
        }
        if (end != nullptr) {
            *end = word.end_frame * s.frame();
        }
        return word.text.c_str();
    });
}

} // extern "C"
