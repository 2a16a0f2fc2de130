/* The word-form dictionary: a memory-mapped automaton of word forms, with exact and near-word
 * lookups. Words are UTF-8 bytes with their length, no terminator. Every function accepts null
 * pointers and never keeps a caller's pointer. Lookups on one handle may run on any number of
 * threads at once; opening and closing are the caller's to order against them.
 *
 * An open dictionary maps its file until it is closed, so word-form files are replaced (a new file
 * renamed over the old one, as the data tools write them), never rewritten in place: a file that
 * shrank under the mapping would end the process with SIGBUS at its next lookup. */
#ifndef MARLET_FST_H
#define MARLET_FST_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct marlet_fst marlet_fst;

/* Null on any failure: a missing, unreadable or damaged file, or a path that is not UTF-8. */
marlet_fst* marlet_fst_open(const char* path);
void marlet_fst_close(marlet_fst* fst);

/* The number of word forms; 0 for null. */
uint64_t marlet_fst_len(const marlet_fst* fst);

/* Whether the word, lower-cased, is a word form; е and ё are different letters. */
bool marlet_fst_contains(const marlet_fst* fst, const char* word, size_t length);

/* Writes the word forms within max_dist edits of the word (1 below 2, else 2) in alphabet order,
 * separated by line feeds and ended by a NUL, stopping after max_count words (all when below 1)
 * or at the first word that does not fit. Returns the number written, or -1 when the arguments
 * are null, the buffer size is 0, or the word is not a word of the alphabet. */
int32_t marlet_fst_fuzzy(const marlet_fst* fst, const char* word, size_t length, int32_t max_dist,
                         int32_t max_count, char* out, size_t out_size);

#ifdef __cplusplus
}
#endif

#endif
