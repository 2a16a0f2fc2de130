#pragma once

#include "platform/update/UpdateFramework.hpp"

#include <functional>

namespace marlet {

// The update framework's archive transfers, through a `Downloader` checked for length and digest.
namespace UpdateArchiveFetch {

std::function<void()> start(platform::update::ArchiveFetch fetch);

} // namespace UpdateArchiveFetch
} // namespace marlet
