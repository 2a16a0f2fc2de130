#pragma once

#include "platform/foundation/Handover.hpp"
#include "platform/update/BundleInstaller.hpp"
#include "shell/SingleInstanceLock.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace marlet {

// What went wrong at the launch that the person must learn of, in the status menu's notice row. A full
// disk that kept the instance lock's owner or the log's file out lets the launch go on; the row says so
// until the writes that failed go in when tried again. So does a log that cannot take lines for another
// reason: Marlet runs without its file log. A new version or copy that did not run, with the version
// that runs again instead, is told too. An instance lock that could not be taken (a folder or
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
// A new version whose launch did not run was put aside, and the one it replaced runs again: which is
// which, how the new one ended and where it is kept.
void noteUpdatePutBack(const platform::update::BundleInstaller::SetAside& aside);
// The version put back at `place` did not come up, so the new one that did not run the last time runs
// on from where it is kept.
void noteUpdateBackButNotRunning(const platform::update::BundleInstaller::SetAside& aside,
                                 const std::filesystem::path& place);
// A new copy of a relaunch or a handover did not run, and this copy, the one it was to replace, runs
// again.
void noteCopyDidNotRun(const platform::Handover::Failure& failure);
// Whether the runtime stays stopped for want of the lock.
bool stopsLaunch();
// The row's text; none when there is nothing to tell. The disk-full writes are tried again first.
std::optional<std::string> menuTitle();

} // namespace LaunchNotice
} // namespace marlet
