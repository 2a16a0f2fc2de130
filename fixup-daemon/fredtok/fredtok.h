/* The tokenizer of the correction server, as C functions. Token lists cross as one string with the
 * byte 0x1F between neighbouring token strings. Every failure is a NULL result. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef struct fredtok fredtok;

/* Loads a "tokenizer.json" file that knows the token "<unk>"; NULL when it cannot. */
fredtok* fredtok_new(const char* path);
/* The tokens of one sequence with its special tokens; release with fredtok_string_free. */
char* fredtok_encode(const fredtok* handle, const char* text);
/* The text of a token list with special tokens skipped; release with fredtok_string_free. */
char* fredtok_decode(const fredtok* handle, const char* tokens);
void fredtok_free(fredtok* handle);
void fredtok_string_free(char* text);

#ifdef __cplusplus
}
#endif
