#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// Keeps a rewrite from changing what the person said: the rewritten text is checked against its
// source under a label, and the text to continue with is answered.
namespace RewriteGuard {

// The changes an action is meant to make, which the check then lets through.
struct Allowances {
    bool mayShrink = false;
    bool mayGrow = false;
    bool mayChangeScript = false;
    bool operator==(const Allowances&) const = default;
};

struct Rejection {
    enum class Kind { shrunk, grown, scriptChanged, empty, unclosedThink };
    Kind kind = Kind::empty;
    int first = 0; // result characters, or the source's Cyrillic share
    int second = 0;
    bool operator==(const Rejection&) const = default;

    std::string logDescription() const;
    std::string message() const;
};

std::optional<Rejection> check(std::string_view source, std::string_view rewritten, Allowances allowances);
std::string guarded(const std::string& rewritten, const std::string& source, std::string_view label);

} // namespace RewriteGuard
} // namespace marlet
