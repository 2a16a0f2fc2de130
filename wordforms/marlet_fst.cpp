/*
 * Puts a C interface over a memory-mapped automaton: a word is encoded into a key of alphabet
 * codes, the key is looked up, and keys that come back are decoded to UTF-8. The handle owns the
 * mapping from open to close, and lookups take it as const. Failures are reported as null, false,
 * 0 or -1.
 */
#include "wordforms/marlet_fst.h"

#include "wordforms/Alphabet.hpp"
#include "wordforms/LevenshteinStream.hpp"
#include "wordforms/MappedAutomaton.hpp"

#include <climits>
#include <cstring>
#include <new>

struct marlet_fst {
    marlet::fst::MappedAutomaton mapped;
};

using namespace marlet::fst;

extern "C" {

marlet_fst* marlet_fst_open(const char* path) {
    if (path == nullptr) {
        return nullptr;
    }
    if (!enc::isUtf8(path)) {
        return nullptr;
    }
    auto opened = MappedAutomaton::open(path, Kind::set);
    auto* mapped = std::get_if<MappedAutomaton>(&opened);
    if (mapped == nullptr) {
        return nullptr;
    }
    return new (std::nothrow) marlet_fst{std::move(*mapped)};
}

void marlet_fst_close(marlet_fst* fst) {
    delete fst;
}

uint64_t marlet_fst_len(const marlet_fst* fst) {
    return fst == nullptr ? 0 : fst->mapped.automaton().len();
}

bool marlet_fst_contains(const marlet_fst* fst, const char* word, size_t length) {
    if (fst == nullptr || word == nullptr) {
        return false;
    }
    auto key = enc::encode(std::string_view(word, length));
    return key && fst->mapped.automaton().contains(*key);
}

int32_t marlet_fst_fuzzy(const marlet_fst* fst, const char* word, size_t length, int32_t max_dist,
                         int32_t max_count, char* out, size_t out_size) {
    if (fst == nullptr || word == nullptr || out == nullptr || out_size == 0) {
        return -1;
    }
    auto key = enc::encode(std::string_view(word, length));
    if (!key) {
        return -1;
    }
    LevenshteinStream stream(fst->mapped.automaton(), *key, max_dist < 2 ? 1 : 2);
    int32_t written = 0;
    size_t used = 0;
    while (auto found = stream.next()) {
        if ((max_count >= 1 && written >= max_count) || written == INT32_MAX) {
            break;
        }
        std::string text = enc::decode(*found);
        // Room for the word, a line feed unless it is the first, and the final NUL. With two
        // 10-byte words the first needs 11, the second 12 on top of the 10 used, so 22 in all. As
        // the NUL is counted each time, used stays below out_size and the subtraction cannot wrap.
        size_t need = text.size() + (written > 0 ? 1 : 0) + 1;
        if (need > out_size - used) {
            break;
        }
        if (written > 0) {
            out[used++] = '\n';
        }
        std::memcpy(out + used, text.data(), text.size());
        used += text.size();
        ++written;
    }
    // Also reached when no word was written, which leaves an empty string and returns 0.
    out[used] = '\0';
    return written;
}

} // extern "C"
