/*
 * Remembers what went wrong around a launch and turns it into at most one menu row. The `note`
 * functions only store; `menuTitle` chooses, in order: a launch that was stopped, a full disk, a
 * missing log, a copy that did not run, an update not in place. Asking for the title also retries
 * the failed writes and the log, and drops those that now succeed.
 */
#include "shell/LaunchNotice.hpp"

#include "common/FileErrorText.hpp"
#include "common/Localization.hpp"
#include "platform/runtime/Platform.hpp"

#include <vector>

namespace marlet::LaunchNotice {
namespace {

// Held as what makes them, so the row reads in the language in force each time the menu is made.
struct LogOff {
    InterfaceText text;
    // Returns true once the log works again; `menuTitle` then drops the notice.
    std::function<bool()> retry;
};

// Failed writes pile up, while each other notice has a single slot in which a newer one replaces
// the older. Three functions share `didNotRun`, so the last of them to be called is the one shown.
struct State {
    std::vector<std::function<bool()>> failedWrites;
    std::optional<LogOff> logOff;
    std::optional<InterfaceText> stopped;
    std::optional<InterfaceText> notInPlace;
    std::optional<InterfaceText> didNotRun;
};

State& state() {
    return platform::Platform::current().shared<State>();
}

InterfaceText stoppedText(const SingleInstanceLock::Unavailable& unavailable,
                          const std::filesystem::path& lock) {
    // The order goes from the most specific cause to the least: something else standing at the
    // lock's path, then a full disk, then any other error with the system's reason. Only the
    // middle text names no path.
    if (unavailable.standing != platform::FileError::Standing::unknown) {
        return InterfaceText(
            TableText{"menu.launch.lockTaken",
                      "Marlet не запустился: на месте его файла блокировки %1$@ лежит что-то "
                      "другое — уберите это и запустите Marlet снова"},
            {lock.string()});
    }
    if (platform::FileError::isOutOfSpace(unavailable.error)) {
        return TableText{"menu.launch.lockDiskFull",
                         "Диск заполнен — Marlet не запустился: ему негде создать файл блокировки"};
    }
    return InterfaceText(TableText{"menu.launch.lockUnavailable",
                                   "Marlet не запустился: файл блокировки %1$@ недоступен (%2$@)"},
                         {lock.string(), FileErrorText::systemReason(unavailable.error)});
}

// How a copy that did not run ended, in the person's words.
InterfaceText endedText(const std::optional<platform::Handover::Failure>& failure) {
    using Kind = platform::Handover::Failure::Kind;
    // No failure record means that nobody saw how the copy ended, so the text gives no code.
    if (!failure) {
        return TableText{"menu.launch.copyEnded.unseen", "она закрылась, не закончив запуск"};
    }
    // `code` changes meaning with the kind: an exit status, a signal number or the seconds waited.
    // A code of 9 reads as "signal 9" for `signalled` but as "9 seconds" for `hung`.
    switch (failure->kind) {
    case Kind::ended:
        return InterfaceText(TableText{"menu.launch.copyEnded.status", "она завершилась с кодом %1$@"},
                             {failure->code});
    case Kind::signalled:
        return InterfaceText(TableText{"menu.launch.copyEnded.signal", "она упала с сигналом %1$@"},
                             {failure->code});
    case Kind::hung:
        return InterfaceText(TableText{"menu.launch.copyEnded.hung", "она не ответила за %1$@ с"},
                             {failure->code});
    }
    return {};
}

} // namespace

// Every failed write brings its own retry, and the disk-full row stays until all of them have
// succeeded.
void noteDiskFull(std::function<bool()> retry) {
    state().failedWrites.push_back(std::move(retry));
}

void noteLogOff(const platform::FileError& failure, std::function<bool()> retry) {
    state().logOff =
        LogOff{InterfaceText(TableText{"menu.launch.logOff",
                                       "Marlet работает без своего журнала: %1$@ недоступен (%2$@)"},
                             {failure.path.string(), FileErrorText::reason(failure)}),
               std::move(retry)};
}

void noteLockUnavailable(const SingleInstanceLock::Unavailable& unavailable,
                         const std::filesystem::path& lock) {
    state().stopped = stoppedText(unavailable, lock);
}

void noteUpdateNotInPlace(const std::filesystem::path& running, const std::filesystem::path& place) {
    state().notInPlace = InterfaceText(TableText{"menu.launch.updateNotInPlace",
                                                 "Обновление не встало на место %1$@ — там осталась прежняя "
                                                 "версия; новая Marlet работает из %2$@"},
                                       {place.string(), running.string()});
}

void noteUpdatePutBack(const platform::update::BundleInstaller::SetAside& aside) {
    // %1$@ is the version that failed and appears twice; %3$@ is the one it replaced. If 2.1
    // failed over 2.0, the row says that 2.0 works again and 2.1 was set aside in the folder.
    state().didNotRun = InterfaceText(
        TableText{"menu.launch.updatePutBack",
                  "Marlet %1$@ не смогла запуститься (%2$@) — снова работает %3$@, а %1$@ отложена в %4$@"},
        {aside.trial.version, endedText(aside.failure), aside.trial.replaces, aside.folder.string()});
}

void noteUpdateBackButNotRunning(const platform::update::BundleInstaller::SetAside& aside,
                                 const std::filesystem::path& place) {
    // Here the new version is the one running, from the set-aside folder in %4$@, while the old
    // one is back in its place at %3$@.
    state().didNotRun = InterfaceText(
        TableText{"menu.launch.updateBackNotRunning",
                  "Marlet %1$@ не смогла запуститься в прошлый раз — %2$@ возвращена на место %3$@, но не "
                  "запустилась; работает %1$@ из %4$@"},
        {aside.trial.version, aside.trial.replaces, place.string(), aside.folder.string()});
}

void noteCopyDidNotRun(const platform::Handover::Failure& failure) {
    state().didNotRun =
        InterfaceText(TableText{"menu.launch.copyDidNotRun",
                                "Новая копия Marlet не смогла запуститься (%1$@) — снова работает прежняя"},
                      {endedText(failure)});
}

// Only the lock notice stops a launch; the other notices just show a row.
bool stopsLaunch() {
    return state().stopped.has_value();
}

std::optional<std::string> menuTitle() {
    State& s = state();
    // Returns before any retry is run, so a stopped launch does not touch the failed writes or the
    // log.
    if (s.stopped) {
        return s.stopped->resolved();
    }
    // Runs every stored retry and forgets those that succeed. Of three failed writes, two that now
    // pass are dropped and the third keeps the row.
    std::erase_if(s.failedWrites, [](const std::function<bool()>& retry) { return retry(); });
    if (!s.failedWrites.empty()) {
        return Localization::string(
            "menu.launch.diskFull",
            "Диск заполнен — Marlet не может сохранять свои файлы, пока не освободится место");
    }
    // A log that works again is forgotten at once, and the same call goes on to the next notice.
    if (s.logOff && s.logOff->retry()) {
        s.logOff.reset();
    }
    if (s.logOff) {
        return s.logOff->text.resolved();
    }
    // This notice and the one below have no retry, and nothing here clears them, so they remain
    // for later menus.
    if (s.didNotRun) {
        return s.didNotRun->resolved();
    }
    return s.notInPlace ? std::optional(s.notInPlace->resolved()) : std::nullopt;
}

} // namespace marlet::LaunchNotice
