#pragma once
// While it lives, this thread works without one of root's rights (taken out
// of the thread's effective set and given back afterwards), so the kernel
// refuses what it refuses an ordinary user: without CAP_FOWNER, changing the
// mode of another account's file; without CAP_DAC_OVERRIDE, writing past the
// mode bits. Nothing changes for a test not run as root.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class WithoutCapability {
public:
  explicit WithoutCapability(unsigned capability) : m_bit(1u << capability) { set(false); }
  ~WithoutCapability() { set(true); }
  WithoutCapability(const WithoutCapability &) = delete;
  WithoutCapability &operator=(const WithoutCapability &) = delete;

private:
  void set(bool on) const {
    if (geteuid() != 0) return;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) return;
    if (on) data[0].effective |= data[0].permitted & m_bit;
    else data[0].effective &= ~m_bit;
    syscall(SYS_capset, &header, data);
  }

  unsigned m_bit;
};
