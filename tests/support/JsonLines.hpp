#pragma once

#include "platform/foundation/FileHandle.hpp"
#include "platform/foundation/Json.hpp"

#include <optional>
#include <string>

namespace marlet::testing {

// Line-delimited JSON read from a child's output in real time, each line waited for at most
// `patience` seconds: a generous bound that says nothing about speed.
class JsonLines {
public:
    enum class End { none, timedOut, closed };

    JsonLines(platform::FileHandle& output, double patience) : output_(output), patience_(patience) {}

    // The next line's value; none when nothing came in time or the output ended (`end` says which).
    std::optional<platform::Json> next();
    End end() const { return end_; }

private:
    platform::FileHandle& output_;
    double patience_;
    std::string buffer_;
    End end_ = End::none;
};

} // namespace marlet::testing
