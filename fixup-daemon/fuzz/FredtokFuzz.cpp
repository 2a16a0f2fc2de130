// libFuzzer target over the tokenizer's C interface: a tokenizer file, a NUL byte, then a text.
// The file is loaded with fredtok_new; when it loads, the text is encoded, the tokens decoded, and the
// text itself decoded as a token list.
#include "fixup-daemon/fredtok/fredtok.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto* bytes = reinterpret_cast<const char*>(data);
    const auto* separator = static_cast<const char*>(std::memchr(bytes, 0, size));
    const std::size_t fileSize = separator ? static_cast<std::size_t>(separator - bytes) : size;
    const std::string text = separator ? std::string(separator + 1, bytes + size) : std::string();

    const int file = ::memfd_create("tokenizer.json", 0);
    if (file < 0 || ::write(file, bytes, fileSize) != static_cast<ssize_t>(fileSize)) {
        if (file >= 0) {
            ::close(file);
        }
        return 0;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(file);
    fredtok* tokenizer = fredtok_new(path.c_str());
    ::close(file);
    if (!tokenizer) {
        return 0;
    }
    // The text up to its first NUL is what a C caller can pass.
    if (char* tokens = fredtok_encode(tokenizer, text.c_str())) {
        fredtok_string_free(fredtok_decode(tokenizer, tokens));
        fredtok_string_free(tokens);
    }
    fredtok_string_free(fredtok_decode(tokenizer, text.c_str()));
    fredtok_free(tokenizer);
    return 0;
}
