#pragma once

#include "ai/ScreenCommandRoute.hpp"
#include "screenreply/ReplyTarget.hpp"
#include "screenreply/ScreenContext.hpp"

#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace marlet::ScreenContextResolver {

inline constexpr std::size_t maxCharacters = 12000;
inline constexpr std::size_t minimumSelection = 40;
inline constexpr std::size_t minimumWindow = 200;
inline constexpr std::size_t minimumBrowserWindow = 40;
inline constexpr double headShare = 0.3;
inline constexpr std::string_view middleMarker = "\n\n[…середина пропущена…]\n\n";
inline constexpr double windowTimeBudget = 1.5;
// The longest the reply waits for the window snapshot; past it, it goes on with what accessibility
// gave (the capture or the shared recogniser may be busy for longer than the reading's own limit).
inline constexpr int snapshotDeadline = 10; // seconds

using Result = std::expected<ScreenContext, ScreenContextError>;
using Completion = std::function<void(Result)>;

// Collects the text the person is looking at in the target: the selection when it is long enough,
// else the front window's accessibility text, else a window snapshot read by OCR (never for
// browsers, and only when `ocrAllowed`, waited for `snapshotDeadline` at most), with secrets hidden
// and, on the cloud route, the size capped.
// The completion runs once: at once for a blocked or vanished target, later on the main thread
// otherwise. Called on the main thread, which never makes the ladder's accessibility reads nor reads
// the text for secrets (ContextHygiene's queue does, before the cap).
void resolve(const ReplyTarget& target, bool ocrAllowed, ScreenCommandRoute route, std::string_view request,
             Completion completion);

struct Capped {
    std::string text;
    bool wasTruncated = false;
};
// The cap in characters: a chat keeps its last messages, anything else its start and end.
Capped capText(std::string_view text, QuickActionAppCategory category, ScreenCommandRoute route);

} // namespace marlet::ScreenContextResolver
