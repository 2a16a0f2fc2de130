// The system's spelling service: the process that holds the dictionaries, so the applications
// asking it keep none of their tables. One JSON request per line on standard input, one answer per
// line on standard output, in order; it ends when its input does.
//   {"op":"check","text":…,"start":…,"language":…,"wrap":…} → {"location":…,"length":…}
//   {"op":"guesses","text":…,"location":…,"length":…,"language":…} → {"guesses":[…]}

#include "platform/desktop/spelling/SpellDictionaries.hpp"
#include "platform/desktop/spelling/SpellServiceAnswer.hpp"
#include "platform/desktop/spelling/SpellServiceProtocol.hpp"
#include "platform/foundation/FileHandle.hpp"
#include "platform/foundation/LineReader.hpp"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    using namespace marlet::platform;
    // A folder name that looks like an option is refused rather than read.
    if (argc != 2 || argv[1][0] == '-') {
        const bool asked = argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
        std::fputs("usage: marlet-spell-service DICTIONARY_FOLDER\n"
                   "Answers spelling requests, one JSON line each, on standard input.\n",
                   asked ? stdout : stderr);
        return asked ? 0 : 2;
    }
    SpellDictionaries dictionaries(argv[1]);
    LineReader requests(FileHandle(::dup(STDIN_FILENO)), SpellServiceProtocol::maxLineBytes);
    FileHandle answers(::dup(STDOUT_FILENO));
    while (true) {
        auto line = requests.next();
        if (!line || !*line) {
            return line ? 0 : 1;
        }
        if (!answers.write(answerSpellRequest(dictionaries, **line) + "\n")) {
            return 1;
        }
    }
}
