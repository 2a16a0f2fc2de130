#pragma once

#include "input/AutomaticLayoutAuthority.hpp"
#include "layout/LayoutSwitchSound.hpp"
#include "layout/LayoutSwitcherRecords.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

class LayoutFieldWrites;
class LayoutFrontmostApp;
class LayoutKeyTruth;
class LayoutSourceWatch;
class LayoutTypingState;

// The switcher's own selections of an input source: scheduled 0.08 s later under the selection
// authority, checked for their arrival, followed for a second by the grace bridge (keys that still
// come in the old layout are typed in the new one) and for five by the verification that repeats a
// selection the keys do not show, and the person's Command that holds selections back. Main thread.
class LayoutSourceSelection {
public:
    static constexpr double layoutSelectionDelay = 0.08;
    static constexpr double verifyWindow = 5.0;

    struct Services {
        // The language a text is typed in.
        std::function<std::optional<std::string>(std::string_view)> languageOfWord;
        // A selection was scheduled: a caret word's switch waits no longer for its first key.
        std::function<void()> selectionScheduled;
        // The person's left Command came up: an undo's source may be selected back now.
        std::function<void()> leftCommandReleased;
    };
    // What a character key reads as right after the switcher's own selection (R50).
    struct KeyReading {
        std::string effective;
        bool readByOwn = false;
        std::optional<std::string> target;
    };

    // `tisSelectOverride` carries out a selection instead of the system and answers its status;
    // empty in the app.
    LayoutSourceSelection(const LayoutKeyTruth& keyTruth, LayoutSourceWatch& watch, LayoutFrontmostApp& frontmost,
                          LayoutTypingState& typing, LayoutFieldWrites& writes,
                          const std::function<int(const std::string&)>& tisSelectOverride, Services services);
    LayoutSourceSelection(const LayoutSourceSelection&) = delete;
    LayoutSourceSelection& operator=(const LayoutSourceSelection&) = delete;

    // Schedules a selection 0.08 s later, guarded by the selection authority; true when scheduled.
    // The completion hears whether the source arrived.
    bool selectInputSource(const std::string& sourceID, bool isRepetition, LayoutSwitchSound::Policy policy,
                           std::function<void(bool)> completion = nullptr);
    bool selectLanguage(const std::string& language, bool isRepetition, LayoutSwitchSound::Policy policy,
                        std::function<void(bool)> completion = nullptr);
    // Selects at once, without the authority or the checks: the milliseconds it took, none on failure.
    std::optional<double> selectSourceNow(const std::string& sourceID);
    // Logs the three views when the system does not show the asked source.
    void checkSourceArrival(const std::string& sourceID);
    // The selection waiting to be carried out, and its source.
    bool hasPendingSelection() const;
    const std::optional<std::string>& pendingSelectionSourceID() const { return pendingSourceID_; }
    void dropPendingSelection();
    void cancelPendingLayoutSelection();
    const AutomaticLayoutAuthority& authority() const { return authority_; }
    // Holds automatic selections back for `seconds`, as the person's Command does.
    void suppress(double seconds);
    void noteLeftCommand(bool down);
    // The person's own command: selections wait, the grace and the verification end.
    void noteUserCommand();

    // --- After a selection: the grace bridge and the verification.
    const std::optional<std::string>& graceTarget() const { return graceTarget_; }
    const std::optional<std::string>& layoutVerifyTarget() const { return layoutVerifyTarget_; }
    int layoutVerifyRetries() const { return layoutVerifyRetries_; }
    const std::optional<LayoutSwitcherRecords::OwnSourceWrite>& lastOwnSelect() const { return lastOwnSelect_; }
    void clearLayoutVerify();
    // For a harness: the grace and verification a selection and its repetitions leave.
    void setVerification(std::optional<std::string> graceTarget, std::optional<std::string> verifyTarget,
                         int retries) {
        graceTarget_ = std::move(graceTarget);
        layoutVerifyTarget_ = std::move(verifyTarget);
        layoutVerifyRetries_ = retries;
    }
    // The character of a key while the keys still show another language than the one selected:
    // read by the selected layout (`ownTranslation`), with one idle selection again (`idleReselect`).
    KeyReading readKeyAfterOwnSelect(std::int64_t keyCode, std::uint64_t flags, const std::string& chars,
                                     const std::optional<std::string>& keyTruth, bool ownTranslation,
                                     bool idleReselect, double at);
    // A letter key (or a punctuation key whose place holds a letter in the target layout) right after
    // the app's own selection: bridged while the grace window lasts, the selection repeated while the
    // keys still come in the old language. None when the key goes on to the buffer.
    std::optional<bool> graceAndVerify(const std::string& chars, const std::string& effective);
    // Types a key that still arrived in the old layout in the target's layout, into the buffer.
    void graceBridge(const std::string& typed, const std::string& target);

    // What became of the input source after a correction, from the decision's reason codes: the
    // tail of the "layout: corrected" line, and the element of the live flip's line.
    static std::string sourceOutcomeText(bool scheduled, bool holdActive, const std::vector<std::string>& reasonCodes);
    static std::string liveSourceText(bool scheduled, bool sourceActionIsNone,
                                      const std::vector<std::string>& reasonCodes);

private:
    void selectSourceExactly(std::int64_t ticket, std::optional<std::string> scheduledSource,
                             std::function<void(bool)> completion, std::string target,
                             LayoutSwitchSound::Policy policy);
    void confirmSourceSelection(const std::string& target, const std::function<void(bool)>& completion);

    const LayoutKeyTruth& keyTruth_;
    LayoutSourceWatch& watch_;
    LayoutFrontmostApp& frontmost_;
    LayoutTypingState& typing_;
    LayoutFieldWrites& writes_;
    const std::function<int(const std::string&)>& tisSelectOverride_;
    Services services_;
    const double graceWindow_;
    AutomaticLayoutAuthority authority_;
    std::shared_ptr<platform::WorkItem> pendingSelection_;
    std::optional<std::string> pendingSourceID_;
    std::optional<std::string> graceTarget_;
    double graceUntil_ = LayoutSwitcherRecords::distantPast;
    std::optional<std::string> layoutVerifyTarget_;
    double layoutVerifyUntil_ = LayoutSwitcherRecords::distantPast;
    int layoutVerifyRetries_ = 0;
    LayoutSwitchSound::Policy layoutVerifySound_ =
        LayoutSwitchSound::Policy::destination(LayoutSwitchSound::Trigger::retry);
    std::optional<LayoutSwitcherRecords::OwnSourceWrite> lastOwnSelect_;
    std::uint64_t ownTranslated_ = 0;
    std::uint64_t idleReselects_ = 0;
    bool ownTranslationLogged_ = false;
    bool idleReselectDone_ = false;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

} // namespace marlet
