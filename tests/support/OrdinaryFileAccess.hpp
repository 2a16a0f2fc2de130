#pragma once

#include <linux/capability.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <unistd.h>

namespace marlet::testing {

// While it lives, the calling thread meets file permissions as an ordinary user does, also when
// the tests run as root: root's power to read and search past them (CAP_DAC_OVERRIDE,
// CAP_DAC_READ_SEARCH) is taken out of the thread's effective set and given back at the end. So a
// file of mode 000 cannot be opened. Other threads keep their powers.
class OrdinaryFileAccess {
public:
    OrdinaryFileAccess() {
        if (::syscall(SYS_capget, &header_, saved_) != 0) {
            throw std::runtime_error("capget");
        }
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        if (::syscall(SYS_capset, &header_, lowered) != 0) {
            throw std::runtime_error("capset");
        }
    }
    ~OrdinaryFileAccess() { (void)::syscall(SYS_capset, &header_, saved_); }
    OrdinaryFileAccess(const OrdinaryFileAccess&) = delete;
    OrdinaryFileAccess& operator=(const OrdinaryFileAccess&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
};

} // namespace marlet::testing
