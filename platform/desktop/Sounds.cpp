/*
 * Looks names up in a fixed table and keeps a list of what was played, which callers can read
 * back; one mutex guards that list.
 */
#include "platform/desktop/Sounds.hpp"

#include <algorithm>
#include <array>

namespace marlet::platform {
namespace {

constexpr std::array<std::string_view, 14> systemSounds = {"Basso", "Blow",   "Bottle",    "Frog", "Funk",
                                                           "Glass", "Hero",   "Morse",     "Ping", "Pop",
                                                           "Purr",  "Sosumi", "Submarine", "Tink"};

} // namespace

bool Sounds::exists(std::string_view name) {
    return std::find(systemSounds.begin(), systemSounds.end(), name) != systemSounds.end();
}

bool Sounds::play(std::string_view name) {
    // An unknown name is turned away before the lock, so it leaves no trace in the list.
    if (!exists(name)) {
        return false;
    }
    std::lock_guard lock(mutex_);
    played_.emplace_back(name);
    return true;
}

void Sounds::beep() {
    std::lock_guard lock(mutex_);
    played_.emplace_back("beep");
}

std::vector<std::string> Sounds::played() const {
    std::lock_guard lock(mutex_);
    // The copy is made while the lock is held, so later plays do not change it.
    return played_;
}

} // namespace marlet::platform
