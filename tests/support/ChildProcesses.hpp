#pragma once

#include <string>
#include <vector>

namespace marlet::testing {

// A living child of this process, as /proc shows it.
struct ChildProcess {
    int pid = 0;
    std::string name;       // the kernel's short name, up to 15 characters
    std::string executable; // the first word of its command line
};

// This process's children that have not ended (zombies left out). A process that ends while it
// is being read is left out too: reading its files then fails.
std::vector<ChildProcess> livingChildren();
// This process's children that ended and were never collected (zombies).
std::vector<ChildProcess> unreapedChildren();
// Whether the process `pid`, anyone's child, is gone or has ended and waits to be collected by
// whoever inherited it.
bool hasEnded(int pid);

} // namespace marlet::testing
