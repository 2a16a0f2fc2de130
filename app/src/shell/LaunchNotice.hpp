#pragma once

#include "shell/SingleInstanceLock.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace marlet {

// What went wrong at the launch that the person must learn of, in the status menu's notice row. A full
// disk that kept the instance lock's owner or the log's file out lets the launch go on; the row says so
// until the writes that failed go in when tried again. So does a log that cannot take lines for another
// reason: Marlet runs without its file log. An instance lock that could not be taken (a folder or
// another odd thing at its path) stops the runtime: the menu then holds only this notice and Quit. Main
// thread.
namespace LaunchNotice {

// A write the launch could not make for lack of room; `retry` tries it again and says whether it went in.
void noteDiskFull(std::function<bool()> retry);
// The log cannot be written (its folder cannot be made or opened, or something else holds its path);
// `retry` says whether it takes lines again.
void noteLogOff(const platform::FileError& failure, std::function<bool()> retry);
void noteLockUnavailable(const SingleInstanceLock::Unavailable& unavailable,
                         const std::filesystem::path& lock);
// An update's new copy runs from where it was staged, as it could not take the place of the installed
// bundle, which stays there.
void noteUpdateNotInPlace(const std::filesystem::path& running, const std::filesystem::path& place);
// Whether the runtime stays stopped for want of the lock.
bool stopsLaunch();
// The row's text; none when there is nothing to tell. The disk-full writes are tried again first.
std::optional<std::string> menuTitle();

} // namespace LaunchNotice
} // namespace marlet
