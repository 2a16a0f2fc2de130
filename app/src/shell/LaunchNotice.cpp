#include "shell/LaunchNotice.hpp"

#include "common/Localization.hpp"
#include "platform/runtime/Platform.hpp"

#include <cstring>
#include <vector>

namespace marlet::LaunchNotice {
namespace {

struct LogOff {
    std::string text;
    std::function<bool()> retry;
};

struct State {
    std::vector<std::function<bool()>> failedWrites;
    std::optional<LogOff> logOff;
    std::optional<std::string> stopped;
    std::optional<std::string> notInPlace;
};

State& state() {
    return platform::Platform::current().shared<State>();
}

std::string stoppedText(const SingleInstanceLock::Unavailable& unavailable,
                        const std::filesystem::path& lock) {
    if (unavailable.standing != platform::FileError::Standing::unknown) {
        return Localization::format("menu.launch.lockTaken",
                                    "Marlet не запустился: на месте его файла блокировки %1$@ лежит что-то "
                                    "другое — уберите это и запустите Marlet снова",
                                    {lock.string()});
    }
    if (platform::FileError::isOutOfSpace(unavailable.error)) {
        return Localization::string(
            "menu.launch.lockDiskFull",
            "Диск заполнен — Marlet не запустился: ему негде создать файл блокировки");
    }
    return Localization::format("menu.launch.lockUnavailable",
                                "Marlet не запустился: файл блокировки %1$@ недоступен (%2$@)",
                                {lock.string(), std::string(std::strerror(unavailable.error))});
}

} // namespace

void noteDiskFull(std::function<bool()> retry) {
    state().failedWrites.push_back(std::move(retry));
}

void noteLogOff(const platform::FileError& failure, std::function<bool()> retry) {
    state().logOff = LogOff{Localization::format("menu.launch.logOff",
                                                 "Marlet работает без своего журнала: %1$@ недоступен (%2$@)",
                                                 {failure.path.string(), failure.reason()}),
                            std::move(retry)};
}

void noteLockUnavailable(const SingleInstanceLock::Unavailable& unavailable,
                         const std::filesystem::path& lock) {
    state().stopped = stoppedText(unavailable, lock);
}

void noteUpdateNotInPlace(const std::filesystem::path& running, const std::filesystem::path& place) {
    state().notInPlace = Localization::format(
        "menu.launch.updateNotInPlace",
        "Обновление не встало на место %1$@ — там осталась прежняя версия; новая Marlet работает из %2$@",
        {place.string(), running.string()});
}

bool stopsLaunch() {
    return state().stopped.has_value();
}

std::optional<std::string> menuTitle() {
    State& s = state();
    if (s.stopped) {
        return s.stopped;
    }
    std::erase_if(s.failedWrites, [](const std::function<bool()>& retry) { return retry(); });
    if (!s.failedWrites.empty()) {
        return Localization::string(
            "menu.launch.diskFull",
            "Диск заполнен — Marlet не может сохранять свои файлы, пока не освободится место");
    }
    if (s.logOff && s.logOff->retry()) {
        s.logOff.reset();
    }
    return s.logOff ? std::optional(s.logOff->text) : s.notInPlace;
}

} // namespace marlet::LaunchNotice
