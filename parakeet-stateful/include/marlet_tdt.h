#pragma once

/* libmarlet_parakeet_stateful: a Parakeet TDT model run window by window with the decoder's state
   kept between windows. Failures return null or -1; marlet_tdt_error() then tells why (per thread).
   Sample positions are on the stream's own timeline: 0 is the first sample given since the last
   reset. */

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct marlet_tdt_handle marlet_tdt_handle;
typedef struct marlet_tdt_stream marlet_tdt_stream;

const char* marlet_tdt_error(void);

marlet_tdt_handle* marlet_tdt_create(const char* model_path);
void marlet_tdt_destroy(marlet_tdt_handle* handle);
int32_t marlet_tdt_reset(marlet_tdt_handle* handle);
/* Decodes [emit_start, emit_end) of the window that starts at window_start; answers the own
   stream's whole text. */
const char* marlet_tdt_step(marlet_tdt_handle* handle, const float* samples, int64_t count,
                            int64_t window_start, int64_t emit_start, int64_t emit_end, bool final);

marlet_tdt_stream* marlet_tdt_stream_create(marlet_tdt_handle* handle);
void marlet_tdt_stream_destroy(marlet_tdt_stream* stream);
int32_t marlet_tdt_stream_reset(marlet_tdt_stream* stream);
/* As marlet_tdt_step, but answers only the text this step appended. */
const char* marlet_tdt_stream_step(marlet_tdt_stream* stream, const float* samples, int64_t count,
                                   int64_t window_start, int64_t emit_start, int64_t emit_end, bool final);
const char* marlet_tdt_stream_text(marlet_tdt_stream* stream);
int64_t marlet_tdt_stream_word_count(marlet_tdt_stream* stream);
const char* marlet_tdt_stream_word(marlet_tdt_stream* stream, int64_t index, int64_t* start, int64_t* end);

#ifdef __cplusplus
}
#endif
