/*
 * Wraps the C++ tokenizer in C functions around an opaque handle. Incoming strings are checked for
 * null and for valid UTF-8 before they reach the tokenizer, and exceptions are caught here because
 * they must not cross into C callers. Returned strings are heap copies that the caller gives back
 * through the matching release function.
 */
#include "fixup-daemon/fredtok/fredtok.h"

#include "fixup-daemon/fredtok/ModelFile.hpp"
#include "fixup-daemon/fredtok/TokenList.hpp"
#include "fixup-daemon/fredtok/Tokenizer.hpp"
#include "fixup-daemon/fredtok/Utf8.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using marlet::tokenization::isValidUtf8;
using marlet::tokenization::joinTokenList;
using marlet::tokenization::kTokenSeparator;
using marlet::tokenization::readModelFile;
using marlet::tokenization::splitTokenList;
using marlet::tokenization::Tokenizer;

// The id of "<unk>" is looked up once at load time and kept beside the tokenizer, since decoding
// needs it on each call.
struct fredtok {
    Tokenizer tokenizer;
    std::uint32_t unkId;
};

namespace {

// Allocates with malloc to match the free in fredtok_string_free; a failed allocation gives null,
// which callers see as an ordinary failure.
char* copyOut(std::string_view text) {
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out) {
        std::memcpy(out, text.data(), text.size());
        out[text.size()] = '\0';
    }
    return out;
}

} // namespace

extern "C" {

fredtok* fredtok_new(const char* path) {
    if (!path || !isValidUtf8(path)) {
        return nullptr;
    }
    try {
        const auto text = readModelFile(path);
        if (!text || !isValidUtf8(*text)) {
            return nullptr;
        }
        auto tokenizer = Tokenizer::fromJson(*text);
        if (!tokenizer) {
            return nullptr;
        }
        const auto unkId = tokenizer->tokenToId("<unk>");
        if (!unkId) {
            return nullptr;
        }
        return new fredtok{std::move(*tokenizer), *unkId};
    } catch (...) {
        return nullptr;
    }
}

char* fredtok_encode(const fredtok* handle, const char* text) {
    if (!handle || !text || !isValidUtf8(text)) {
        return nullptr;
    }
    try {
        const auto tokens = handle->tokenizer.encode(text);
        if (!tokens) {
            return nullptr;
        }
        const std::string joined = joinTokenList(*tokens);
        // A separator inside a token would cut it in two on the other side.
        const auto separators = std::count(joined.begin(), joined.end(), kTokenSeparator);
        // Three tokens must join with exactly two separators; a third one means a token contains
        // the byte itself. The empty list is tested first because size() - 1 would wrap around.
        if (joined.find('\0') != std::string::npos ||
            (!tokens->empty() && static_cast<std::size_t>(separators) != tokens->size() - 1)) {
            return nullptr;
        }
        return copyOut(joined);
    } catch (...) {
        return nullptr;
    }
}

char* fredtok_decode(const fredtok* handle, const char* tokens) {
    if (!handle || !tokens || !isValidUtf8(tokens)) {
        return nullptr;
    }
    try {
        const auto text = handle->tokenizer.decode(splitTokenList(tokens), handle->unkId);
        if (!text || text->find('\0') != std::string::npos) {
            return nullptr;
        }
        return copyOut(*text);
    } catch (...) {
        return nullptr;
    }
}

void fredtok_free(fredtok* handle) {
    delete handle;
}

// Passing null does nothing, so the result of a failed call can be handed over unchecked.
void fredtok_string_free(char* text) {
    std::free(text);
}

} // extern "C"
