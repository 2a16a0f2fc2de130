#pragma once

#include <fstream>
#include <string>
#include <sys/types.h>

namespace marlet::testing {

// How many flock requests wait for the file of inode `inode`, as the system's table of locks lists
// them ("-> FLOCK ... <major>:<minor>:<inode> ..."): a test holds a lock until the copies it started
// all wait on it.
inline int waitersOnFlock(ino_t inode) {
    std::ifstream locks("/proc/locks");
    const std::string mark = ":" + std::to_string(inode) + " ";
    int waiting = 0;
    for (std::string line; std::getline(locks, line);) {
        if (line.find("-> FLOCK") != std::string::npos && line.find(mark) != std::string::npos) {
            ++waiting;
        }
    }
    return waiting;
}

} // namespace marlet::testing
