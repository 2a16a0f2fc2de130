// Passes with the gate as written; chatty() is left untested on purpose.
#include "gate.hpp"

int main() {
    bool passed = bothKeys(true, true) && !bothKeys(true, false);
    passed = passed && walk(Walker{0, 3}) == 3 && open(true, true).has_value();
    return passed ? 0 : 1;
}
