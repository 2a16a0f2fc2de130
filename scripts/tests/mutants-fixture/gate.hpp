/*
 * Declares small yes-or-no checks and a walker that counts up to its end.
 */
#pragma once

#include <expected>
#include <string>

struct Opened {
    explicit Opened(bool byBoth) : byBoth(byBoth) {}
    bool byBoth;
};

// A walk must not start beyond its end, since step() only adds: {0, 3} arrives after three steps.
struct Walker {
    int position;
    int end;
    bool arrived() const { return position == end; }
    void step() { ++position; }
};

std::expected<Opened, std::string> open(bool first, bool second);
bool bothKeys(bool first, bool second);
bool chatty();
int walk(Walker walker);
bool allThree(bool first, bool second, bool third);
