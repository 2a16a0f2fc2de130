#pragma once

#include "standins/program/ScriptedAnswer.hpp"

#include <array>
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace marlet::standins::feedback {

enum class FeedbackRoute { submit, upload };

// The JSON script the stand-in reads again for every request, a list of answers per route:
//
//   {"submit": [<entry>, ...], "upload": [<entry>, ...]}
//
// An entry is "own", the stand-in's own answer, or a scripted answer, which may carry "keep": true:
// the stand-in then stores what its own answer would have stored (the submission, the file) before
// it gives the scripted one instead, as when a reply is lost on its way. The Nth request of a route
// gets its Nth entry, and the last once they run out; a route without entries, a missing file or an
// empty one gives the own answer. A 200 defaults to "application/json".
class FeedbackScript {
public:
    struct Entry {
        std::optional<ScriptedAnswer> answer; // none: the own answer
        bool keep = false;
    };

    static std::expected<FeedbackScript, std::string> parse(const std::string& json);

    // The entry for the `ordinal`th request of `route`, counted from 1.
    Entry entryFor(FeedbackRoute route, std::size_t ordinal) const;

private:
    std::array<std::vector<Entry>, 2> entries_;
};

} // namespace marlet::standins::feedback
