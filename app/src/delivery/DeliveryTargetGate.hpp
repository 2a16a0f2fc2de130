#pragma once

#include "common/InterfaceText.hpp"
#include "delivery/DeliveryTargetCheck.hpp"

#include <deque>
#include <functional>
#include <string>

namespace marlet {

// Runs delivery target checks one at a time, first come first served, and remembers whether the most
// recently started check kept its dictation in the history. Main thread only.
class DeliveryTargetGate {
public:
    // Takes the notice text and answers whether it was shown.
    using Notice = std::function<bool(const InterfaceText&)>;

    static constexpr std::string_view plateBusyLine =
        "delivery target: the plate is busy; the orange signal and the history row remain";

    static DeliveryTargetGate& shared();

    // Queues a check's start step and starts it when no other check runs.
    void enqueue(std::function<void()> start);
    void pump();
    // Ends the running check: logs its line, tells the person when the text stays in the history,
    // calls the caller's continuation, then starts the next check.
    void complete(const DeliveryTargetCheck::Result& result, const std::function<void()>& type,
                  const std::function<void()>& keep);
    // A check starts: it speaks for the newest dictation from now on.
    void noteStarted() { keptInHistory_ = false; }

    bool isRunning() const { return isRunning_; }
    std::size_t pendingCount() const { return pending_.size(); }
    // Whether the latest check kept its dictation in the history; asking clears it.
    bool consumeKeptInHistory() { return std::exchange(keptInHistory_, false); }
    void setNotice(Notice notice) { notice_ = std::move(notice); }

    // The recent-dictations switch, on when unset.
    static bool isHistoryEnabled();
    static InterfaceText noFieldText();
    // The notice on the corner plate; false while the plate shows an offer or could not present it.
    static bool showNoFieldNotice(const InterfaceText& text);

private:
    std::deque<std::function<void()>> pending_;
    bool isRunning_ = false;
    bool keptInHistory_ = false;
    Notice notice_ = showNoFieldNotice;
};

} // namespace marlet
