/*
 * Chooses the sentence, if there is one, that tells the user how voice splitting stands. The live
 * facts are gathered in one function from the readiness check, the installer and the refusal
 * ledger, then passed on as three flags to another that ranks them by its arguments alone. The
 * resulting state selects a localized sentence.
 */
#include "meetings/voices/VoiceSplitterNotice.hpp"

#include "common/Localization.hpp"
#include "meetings/MeetingDiarize.hpp"
#include "meetings/voices/VoiceSplitterInstaller.hpp"
#include "meetings/voices/VoiceSplitterLedger.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Clock.hpp"

namespace marlet::VoiceSplitterNotice {

State state() {
    const bool ready = MeetingDiarize::isReady();
    const auto& installer = *VoiceSplitterInstaller::shared();
    const auto pinned = VoiceSplitterArtifact::pinned();
    // One failed condition is enough to rule a download out. A SHA-256 in hex has 64 characters,
    // so a pinned artifact with a checksum of another length counts as one that cannot come. A
    // ledger wait still running does the same until it passes.
    const bool canCome =
        MeetingDiarize::toolInBundle(MeetingDiarize::bundleURL()) && VoiceSplitter::isSupportedSystem() &&
        pinned.sha256.size() == 64 && !installer.cannotComeNow() &&
        !VoiceSplitterLedger{platform::Defaults::standard()}.notBefore(pinned.version,
                                                                       platform::Clock::active().now());
    return stateFor(ready, installer.isRunning(), canCome);
}

State stateFor(bool ready, bool downloading, bool canDownload) {
    // The order is the ranking: ready wins even while a download runs, and canDownload matters
    // only when neither of the other two holds.
    if (ready) {
        return State::ready;
    }
    if (downloading) {
        return State::downloading;
    }
    return canDownload ? State::absent : State::unavailable;
}

std::optional<std::string> text(bool first, bool second, State state) {
    if (!first || !second) {
        return std::nullopt;
    }
    switch (state) {
    case State::ready:
        return Localization::string(
            "meetings.voices.split.ready",
            "Теперь я различаю голоса собеседников. Переделайте расшифровку, и я разделю их.");
    case State::downloading:
        return Localization::string(
            "meetings.voices.split.loading",
            "Я ещё загружаю разбор по голосам, поэтому собеседники пока под одной меткой.");
    case State::absent:
        return Localization::string(
            "meetings.voices.split.absent",
            "Я пока не различаю голоса собеседников. Загружу разбор по голосам, когда вы "
            "начнёте следующую запись.");
    case State::unavailable:
        return Localization::string("meetings.voices.split.unavailable",
                                    "Здесь я не различаю голоса собеседников, поэтому они под одной меткой.");
    }
    // The named states have all returned above; this covers a value outside the enum.
    return std::nullopt;
}

} // namespace marlet::VoiceSplitterNotice
