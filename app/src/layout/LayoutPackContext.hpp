#pragma once

#include <functional>
#include <utility>

namespace marlet {

class LayoutKeyTruth;
class LayoutTypingState;
class LayoutWordData;

// What the language packs read of the switcher's state: its word data, the source the keys show,
// the last Cyrillic language typed, and whether a harness drives it (no pack is in play then).
class LayoutPackContext {
public:
    LayoutPackContext(const LayoutWordData& words, const LayoutKeyTruth& keyTruth,
                      const LayoutTypingState& typing, std::function<bool()> harnessAttached)
        : words_(words), keyTruth_(keyTruth), typing_(typing), harnessAttached_(std::move(harnessAttached)) {}

    const LayoutWordData& words() const { return words_; }
    const LayoutKeyTruth& keyTruth() const { return keyTruth_; }
    const LayoutTypingState& typing() const { return typing_; }
    bool hasHarnessAttachment() const { return harnessAttached_ && harnessAttached_(); }

private:
    const LayoutWordData& words_;
    const LayoutKeyTruth& keyTruth_;
    const LayoutTypingState& typing_;
    std::function<bool()> harnessAttached_;
};

} // namespace marlet
