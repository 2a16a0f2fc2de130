#pragma once

#include "accessibility/FocusedField.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlet {

class LayoutFrontmostApp;
class LayoutGenerations;
class LayoutKeyTruth;
class LayoutPerAppModes;
class LayoutSourceSelection;
class LayoutTypingState;
class LayoutWordData;
class LayoutWordTests;

// Caret-word adoption: after a click or a focus change, the word at the caret is read and the input
// source follows its language; the first key after such a switch tells whether it was right. Main
// thread.
class LayoutCaretAdoption {
public:
    // What adoption reads of the switcher, and the selection it asks.
    struct Parts {
        const LayoutGenerations& generations;
        const LayoutTypingState& typing;
        const LayoutPerAppModes& appModes;
        const LayoutFrontmostApp& frontmost;
        const LayoutKeyTruth& keyTruth;
        const LayoutWordData& words;
        const LayoutWordTests& tests;
        LayoutSourceSelection& selection;
    };
    enum class Trigger { click, focus };
    // What one look at the field found.
    struct CaretWordVerdict {
        enum class Kind { selection, mixedWord, already, queued, select, noField, noWord };
        Kind kind = Kind::noField;
        std::int64_t count = 0; // the selection's length, else the word's characters
        std::string language{};
        std::string from{};
        bool overQueued = false;
        bool accepted = false;
        std::string text() const;
    };

    // `accessibilityWarmup` asks an application to build its accessibility tree.
    LayoutCaretAdoption(Parts parts, const std::function<void(std::int32_t pid)>& accessibilityWarmup);
    LayoutCaretAdoption(const LayoutCaretAdoption&) = delete;
    LayoutCaretAdoption& operator=(const LayoutCaretAdoption&) = delete;

    // The mouse button came up: a click run of three looks.
    void startClickAdoption();
    // Another application became active: one look, unless a click run already looks at the field.
    void scheduleClickAdoption(bool on);
    // A key whose letters read as `language`: checked against the language last adopted.
    void noteKeyLanguage(const std::string& language, double at);
    // A selection was scheduled elsewhere: no adopted language waits for its first key.
    void forgetAwaitedKey() { switchAwaitingKey_.reset(); }

    std::int64_t generation() const { return generation_; }
    // The language adopted and when, while its first key is awaited.
    const std::optional<std::pair<std::string, double>>& switchAwaitingKey() const {
        return switchAwaitingKey_;
    }

private:
    struct Run {
        Trigger trigger = Trigger::click;
        std::int64_t generation = 0;
        std::int64_t typed = 0;
        double startedAt = 0;
        std::vector<double> delays;
    };
    // What a run carries from one attempt to the next.
    struct RunState {
        int looks = 0;
        bool logged = false;
        std::optional<CaretWordVerdict> last{};
        std::int64_t lastCaret = 0;
        bool awaitingFirstText = true;
    };

    void startCaretAdoption(Trigger trigger, std::vector<double> delays);
    void scheduleCaretAttempt(const Run& run, std::size_t attempt, const RunState& state);
    void runCaretAttempt(const Run& run, std::size_t attempt, const RunState& state);
    void adoptCaretWord(const Run& run, std::size_t attempt, RunState state,
                        const std::optional<FocusedField>& reading);
    CaretWordVerdict caretWordVerdict(std::string_view text, std::int64_t caret, std::int64_t selectionLength,
                                      bool isClick);
    void caretSelectionArrived(bool arrived, const std::string& language);
    void endCaretAdoption(const Run& run, const RunState& state, const std::string& outcome);

    Parts parts_;
    const std::function<void(std::int32_t pid)>& accessibilityWarmup_;
    std::int64_t generation_ = 0;
    std::optional<double> clickRunUntil_;
    std::int64_t clickRunTyped_ = 0;
    std::optional<std::pair<std::string, double>> switchAwaitingKey_;
    std::int64_t firstKeyChecks_ = 0;
    std::int64_t firstKeyMismatches_ = 0;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

} // namespace marlet
