#pragma once

#include <functional>
#include <optional>
#include <string>

namespace marlet {

// The language the person's keys show, and the input source as the switcher reads it: what a harness
// provides, else the compose stage's, else the system's; with MARLET_RULE_TRUTH_FROM_KEYS the source
// of the language the keys show. Main thread.
class LayoutKeyTruth {
public:
    using SourceProvider = std::function<std::optional<std::string>()>;

    // `provider` is the harness's source reader; empty in the app.
    explicit LayoutKeyTruth(const SourceProvider& provider);

    // The language the last character key gave, and the last one the keys showed at all.
    const std::optional<std::string>& lastKeyTruth() const { return lastKeyTruth_; }
    void setLastKeyTruth(std::optional<std::string> language) { lastKeyTruth_ = std::move(language); }
    const std::optional<std::string>& observedByKeys() const { return observedByKeys_; }
    void setObservedByKeys(std::optional<std::string> language) { observedByKeys_ = std::move(language); }

    // The input source as the system reports it (or the harness, or the compose stage).
    std::optional<std::string> systemSourceID() const;
    std::optional<std::string> currentSourceID() const;
    std::optional<std::string> currentLanguage() const;

private:
    const SourceProvider& provider_;
    std::optional<std::string> lastKeyTruth_;
    std::optional<std::string> observedByKeys_;
};

} // namespace marlet
