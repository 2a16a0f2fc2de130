#pragma once

/* The part of the sherpa-onnx C interface that the in-process Parakeet recogniser uses: offline
   (whole-buffer) recognition with a NeMo transducer model. The library is opened at run time and
   each function looked up by name; the pointer types below are for those look-ups. Every field a
   caller does not set is zero or null. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct SherpaOnnxFeatureConfig {
    int32_t sample_rate; /* 0: the library's default */
    int32_t feature_dim; /* 0: the library's default */
} SherpaOnnxFeatureConfig;

typedef struct SherpaOnnxOfflineTransducerModelConfig {
    const char* encoder; /* file paths */
    const char* decoder;
    const char* joiner;
} SherpaOnnxOfflineTransducerModelConfig;

typedef struct SherpaOnnxOfflineModelConfig {
    SherpaOnnxOfflineTransducerModelConfig transducer;
    const char* tokens; /* path of tokens.txt */
    int32_t num_threads;
    int32_t debug;
    const char* provider;   /* "cpu", or "cpu:" and a session configuration file */
    const char* model_type; /* "nemo_transducer" */
} SherpaOnnxOfflineModelConfig;

typedef struct SherpaOnnxOfflineRecognizerConfig {
    SherpaOnnxFeatureConfig feat_config;
    SherpaOnnxOfflineModelConfig model_config;
    const char* decoding_method; /* "greedy_search" */
} SherpaOnnxOfflineRecognizerConfig;

/* One decode's result. The token texts mark the start of a word with U+2581; timestamps and
   durations are seconds from the first sample, one per token. */
typedef struct SherpaOnnxOfflineRecognizerResult {
    const char* text;
    int32_t count;
    const char* const* tokens_arr;
    const float* timestamps;
    const float* durations;
} SherpaOnnxOfflineRecognizerResult;

typedef struct SherpaOnnxOfflineRecognizer SherpaOnnxOfflineRecognizer;
typedef struct SherpaOnnxOfflineStream SherpaOnnxOfflineStream;

/* Null when the model cannot be loaded. */
SherpaOnnxOfflineRecognizer* SherpaOnnxCreateOfflineRecognizer(const SherpaOnnxOfflineRecognizerConfig* config);
void SherpaOnnxDestroyOfflineRecognizer(SherpaOnnxOfflineRecognizer* recognizer);
/* Null on failure. */
SherpaOnnxOfflineStream* SherpaOnnxCreateOfflineStream(SherpaOnnxOfflineRecognizer* recognizer);
void SherpaOnnxAcceptWaveformOffline(SherpaOnnxOfflineStream* stream, int32_t sample_rate, const float* samples,
                                     int32_t n);
void SherpaOnnxDecodeOfflineStream(SherpaOnnxOfflineRecognizer* recognizer, SherpaOnnxOfflineStream* stream);
/* Null on failure; freed with SherpaOnnxDestroyOfflineRecognizerResult. */
const SherpaOnnxOfflineRecognizerResult* SherpaOnnxGetOfflineStreamResult(SherpaOnnxOfflineStream* stream);
void SherpaOnnxDestroyOfflineRecognizerResult(const SherpaOnnxOfflineRecognizerResult* result);
void SherpaOnnxDestroyOfflineStream(SherpaOnnxOfflineStream* stream);

typedef SherpaOnnxOfflineRecognizer* (*SherpaOnnxCreateOfflineRecognizerFunction)(
    const SherpaOnnxOfflineRecognizerConfig*);
typedef void (*SherpaOnnxDestroyOfflineRecognizerFunction)(SherpaOnnxOfflineRecognizer*);
typedef SherpaOnnxOfflineStream* (*SherpaOnnxCreateOfflineStreamFunction)(SherpaOnnxOfflineRecognizer*);
typedef void (*SherpaOnnxAcceptWaveformOfflineFunction)(SherpaOnnxOfflineStream*, int32_t, const float*, int32_t);
typedef void (*SherpaOnnxDecodeOfflineStreamFunction)(SherpaOnnxOfflineRecognizer*, SherpaOnnxOfflineStream*);
typedef const SherpaOnnxOfflineRecognizerResult* (*SherpaOnnxGetOfflineStreamResultFunction)(SherpaOnnxOfflineStream*);
typedef void (*SherpaOnnxDestroyOfflineRecognizerResultFunction)(const SherpaOnnxOfflineRecognizerResult*);
typedef void (*SherpaOnnxDestroyOfflineStreamFunction)(SherpaOnnxOfflineStream*);

/* Speaker embeddings: a model that maps a recording to a vector whose direction stands for the
   voice. A stream takes the whole recording, then says it is finished. */
typedef struct SherpaOnnxSpeakerEmbeddingExtractorConfig {
    const char* model; /* file path */
    int32_t num_threads;
    int32_t debug;
    const char* provider; /* "cpu" */
} SherpaOnnxSpeakerEmbeddingExtractorConfig;

typedef struct SherpaOnnxSpeakerEmbeddingExtractor SherpaOnnxSpeakerEmbeddingExtractor;
typedef struct SherpaOnnxOnlineStream SherpaOnnxOnlineStream;

/* Null when the model cannot be loaded. */
const SherpaOnnxSpeakerEmbeddingExtractor*
SherpaOnnxCreateSpeakerEmbeddingExtractor(const SherpaOnnxSpeakerEmbeddingExtractorConfig* config);
void SherpaOnnxDestroySpeakerEmbeddingExtractor(const SherpaOnnxSpeakerEmbeddingExtractor* extractor);
int32_t SherpaOnnxSpeakerEmbeddingExtractorDim(const SherpaOnnxSpeakerEmbeddingExtractor* extractor);
/* Null on failure; freed with SherpaOnnxDestroyOnlineStream. */
const SherpaOnnxOnlineStream*
SherpaOnnxSpeakerEmbeddingExtractorCreateStream(const SherpaOnnxSpeakerEmbeddingExtractor* extractor);
void SherpaOnnxOnlineStreamAcceptWaveform(const SherpaOnnxOnlineStream* stream, int32_t sample_rate,
                                          const float* samples, int32_t n);
void SherpaOnnxOnlineStreamInputFinished(const SherpaOnnxOnlineStream* stream);
/* Whether the stream holds enough audio for an embedding. */
int32_t SherpaOnnxSpeakerEmbeddingExtractorIsReady(const SherpaOnnxSpeakerEmbeddingExtractor* extractor,
                                                   const SherpaOnnxOnlineStream* stream);
/* Dim values, or null; freed with SherpaOnnxSpeakerEmbeddingExtractorDestroyEmbedding. */
const float*
SherpaOnnxSpeakerEmbeddingExtractorComputeEmbedding(const SherpaOnnxSpeakerEmbeddingExtractor* extractor,
                                                    const SherpaOnnxOnlineStream* stream);
void SherpaOnnxSpeakerEmbeddingExtractorDestroyEmbedding(const float* embedding);
void SherpaOnnxDestroyOnlineStream(const SherpaOnnxOnlineStream* stream);

typedef const SherpaOnnxSpeakerEmbeddingExtractor* (*SherpaOnnxCreateSpeakerEmbeddingExtractorFunction)(
    const SherpaOnnxSpeakerEmbeddingExtractorConfig*);
typedef int32_t (*SherpaOnnxSpeakerEmbeddingExtractorDimFunction)(const SherpaOnnxSpeakerEmbeddingExtractor*);
typedef const SherpaOnnxOnlineStream* (*SherpaOnnxSpeakerEmbeddingExtractorCreateStreamFunction)(
    const SherpaOnnxSpeakerEmbeddingExtractor*);
typedef void (*SherpaOnnxOnlineStreamAcceptWaveformFunction)(const SherpaOnnxOnlineStream*, int32_t,
                                                             const float*, int32_t);
typedef void (*SherpaOnnxOnlineStreamInputFinishedFunction)(const SherpaOnnxOnlineStream*);
typedef int32_t (*SherpaOnnxSpeakerEmbeddingExtractorIsReadyFunction)(
    const SherpaOnnxSpeakerEmbeddingExtractor*, const SherpaOnnxOnlineStream*);
typedef const float* (*SherpaOnnxSpeakerEmbeddingExtractorComputeEmbeddingFunction)(
    const SherpaOnnxSpeakerEmbeddingExtractor*, const SherpaOnnxOnlineStream*);
typedef void (*SherpaOnnxSpeakerEmbeddingExtractorDestroyEmbeddingFunction)(const float*);
typedef void (*SherpaOnnxDestroyOnlineStreamFunction)(const SherpaOnnxOnlineStream*);

#ifdef __cplusplus
}
#endif
