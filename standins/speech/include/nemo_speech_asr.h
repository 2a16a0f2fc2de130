/*
 * Clients build a recognizer from a config, open streams on it, push samples and take results, all
 * through opaque handles that they must release themselves. A stream points back to its
 * recognizer, so the recognizer has to outlive it. Results queue on the stream and leave it one at
 * a time; finishing the stream replaces those still waiting with a single final one.
 */
#pragma once

/* The streaming C interface of the stand-in speech library. Every record begins with its own size in
   bytes; a status of 0 is success. */

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct nemo_speech_asr_backend_config {
    uint64_t size;
    /* Index of the GPU device; a negative value selects the CPU. */
    int32_t gpu;
} nemo_speech_asr_backend_config;

typedef struct nemo_speech_asr_model_config {
    uint64_t size;
    const char* path;
    const char* name;
} nemo_speech_asr_model_config;

typedef struct nemo_speech_asr_streaming_config {
    uint64_t size;
    /* Must be above zero. It is rounded to whole frames, with one frame as the least. */
    float chunk_size; /* seconds */
    float left;
    float right;
    int32_t context;
} nemo_speech_asr_streaming_config;

/* Creation needs backend, model and streaming, each with its exact size filled in; the pointers
   after them are not read. */
typedef struct nemo_speech_asr_config {
    uint64_t size;
    const nemo_speech_asr_backend_config* backend;
    const nemo_speech_asr_model_config* model;
    const nemo_speech_asr_streaming_config* streaming;
    const void* decoder;
    const void* vad;
    const void* endpointing;
    const void* postproc;
    const void* diar;
    const void* batching;
} nemo_speech_asr_config;

typedef struct nemo_speech_asr_recognition_options {
    uint64_t size;
    const char* request_id;
    const char* language_code;
    bool interim_results;
    bool enable_word_time_offsets;
    bool enable_automatic_punctuation;
    bool verbatim_transcripts;
    bool profanity_filter;
    /* Sits at byte 32: three 8-byte fields take 24, the five bools reach 29 and three bytes of
       padding follow. */
    int32_t stop_history_eou_ms;
    const void* speech_contexts;
    uint64_t speech_context_count;
    int32_t max_alternatives;
    bool enable_speaker_diarization;
    int32_t max_speaker_count;
} nemo_speech_asr_recognition_options;

typedef struct nemo_speech_asr_recognizer nemo_speech_asr_recognizer;
typedef struct nemo_speech_asr_stream nemo_speech_asr_stream;
typedef struct nemo_speech_asr_result nemo_speech_asr_result;

int32_t nemo_speech_asr_create(const nemo_speech_asr_config* config, nemo_speech_asr_recognizer** out);
void nemo_speech_asr_destroy(nemo_speech_asr_recognizer* recognizer);
nemo_speech_asr_recognition_options nemo_speech_asr_recognition_options_default(void);
int32_t nemo_speech_asr_streaming_recognize(nemo_speech_asr_recognizer* recognizer,
                                            const nemo_speech_asr_recognition_options* options,
                                            nemo_speech_asr_stream** out);
int32_t nemo_speech_asr_stream_push_f32(nemo_speech_asr_stream* stream, const float* samples, int64_t count,
                                        int32_t sample_rate);
/* Takes the oldest waiting result, or sets *out to null when none waits. */
int32_t nemo_speech_asr_stream_next(nemo_speech_asr_stream* stream, nemo_speech_asr_result** out);
int32_t nemo_speech_asr_stream_finish(nemo_speech_asr_stream* stream);
void nemo_speech_asr_stream_close(nemo_speech_asr_stream* stream);
bool nemo_speech_asr_result_is_final(const nemo_speech_asr_result* result);
/* The text belongs to the result and is gone once that is destroyed; an alternative other than 0
   gives null. */
const char* nemo_speech_asr_result_transcript(const nemo_speech_asr_result* result, int64_t alternative);
void nemo_speech_asr_result_destroy(nemo_speech_asr_result* result);

#ifdef __cplusplus
}
#endif
