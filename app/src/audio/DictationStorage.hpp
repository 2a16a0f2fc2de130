#pragma once

#include "audio/DictationDeliveryHook.hpp"
#include "common/InterfaceText.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The storage reserve of dictation: below 256 MiB free on the volume of the capture folder a press
// records nothing and a running dictation stops; the person is told why, in a dialog or a notice in
// the result window. Main thread, except the capacity reads.
namespace DictationStorage {

inline constexpr std::uint64_t reserveBytes = 268435456;
// The important-usage reading: used without a new read while younger than `freshAge`, used at all
// while younger than `usableAge`, read again at most once per `refreshThrottle`.
inline constexpr double freshAge = 60;
inline constexpr double usableAge = 300;
inline constexpr double refreshThrottle = 30;
inline constexpr int noticeRetries = 120;
inline constexpr std::string_view importantUsageQueueLabel = "com.marlet.storage.important-usage";

// A one-button notice.
struct Dialog {
    InterfaceText title;
    std::string symbol;
    std::vector<InterfaceText> paragraphs;
};

// How the storage rules reach the system and the interface; held per platform, the live ones
// unless a test replaced them.
struct Callbacks {
    std::function<std::optional<std::uint64_t>()> availableCapacity;
    // Runs on the important-usage queue.
    std::function<std::optional<std::uint64_t>()> readImportantUsageCapacity;
    std::function<void(const InterfaceText& title, const InterfaceText& message)> presentNotice;
    std::function<bool()> resultWindowBusy;
    std::function<void(std::function<void()>)> retryLater;
    // Shows the dialog and returns when it was closed.
    std::function<void(const Dialog&)> runDialog;

    // Wired in shell/CaptureEffects.cpp.
    static Callbacks live();
};

Callbacks& callbacks();

bool isBelowReserve();
// The cached important-usage capacity; starts a background read when one is due.
std::optional<std::uint64_t> importantUsageCapacity();
// Shows the low-disk dialog unless one is pending or showing.
void presentLowDiskDialogOnce();
// Shows the notice in the result window once it is free, trying once a second.
void presentLowDiskNotice(const InterfaceText& message, const std::optional<InterfaceText>& title,
                          int retriesLeft);
InterfaceText stopNoticeText(DictationDeliveryHook::End end, bool isCommand);
// A dictation crossed the reserve: makes the hook that tells the person how it ended and hands it to
// the release that stops the dictation.
void reserveCrossedDuringDictation(
    bool isCommand, const std::function<void(std::shared_ptr<DictationDeliveryHook>)>& release);

} // namespace DictationStorage
} // namespace marlet
