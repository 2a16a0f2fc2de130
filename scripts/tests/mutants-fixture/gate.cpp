// Each behaviour line below but the last has one mutant; "first && second" in a comment has none.
#include "gate.hpp"

#include <cstdio>

/* Nor has a block comment: chatty() == true */
std::expected<Opened, std::string> open(bool first, bool second) {
    if (!bothKeys(first, second)) {
        return std::unexpected(std::string("one key < two keys"));
    }
    return Opened(bothKeys(first, second));
}

bool bothKeys(bool first, bool second) {
    std::fprintf(stderr, "keys: %d && %d\n", first ? 1 : 0, second ? 1 : 0);
    return first && second;
}

bool chatty() {
    return false;
}

int walk(Walker walker) {
    while (!walker.arrived())
        walker.step();
    return walker.position;
}

// Its two mutants compile only with a warning ("a || b && c"), which the build takes as an error.
bool allThree(bool first, bool second, bool third) {
    return first && second && third;
}
