// Tests of what the engine does with files it may not write, also when the
// tests run as root.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tq::data::testtables {

// Root writes anywhere; without these capabilities it obeys the permission
// bits like any user. Restored at the end of the scope (this thread only).
class ObeyPermissions {
 public:
  ObeyPermissions() {
    if (::geteuid() != 0) return;
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
      reduced[0].effective &= ~(1u << cap);
    active_ = ::syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~ObeyPermissions() {
    if (active_) ::syscall(SYS_capset, &header_, saved_);
  }

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2] = {};
  bool active_ = false;
};

}  // namespace tq::data::testtables
