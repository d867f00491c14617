#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// Root writes any file whatever its mode says, so a test of an unwritable
// file would prove nothing when the tests run as root. While this lives the
// calling thread has no such right; for any other user it changes nothing.
class TFilePermissionsHold {
public:
    TFilePermissionsHold()
    {
        if (::geteuid() != 0) {
            FHolds = true;
            return;
        }
        if (::syscall(SYS_capget, &FHeader, FSaved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {FSaved[0], FSaved[1]};
        for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            lowered[capability / 32].effective &= ~(1u << (capability % 32));
        FLowered = FHolds = ::syscall(SYS_capset, &FHeader, lowered) == 0;
    }
    ~TFilePermissionsHold()
    {
        if (FLowered)
            ::syscall(SYS_capset, &FHeader, FSaved);
    }
    TFilePermissionsHold(const TFilePermissionsHold&) = delete;
    TFilePermissionsHold& operator=(const TFilePermissionsHold&) = delete;

    // False when root's rights could not be set aside.
    bool Holds() const { return FHolds; }

private:
    __user_cap_header_struct FHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct FSaved[2]{};
    bool FLowered = false;
    bool FHolds = false;
};
