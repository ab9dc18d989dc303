#pragma once
// Tests that drive the real X display (pointer moves, key presses, the
// clipboard, window focus) hold this lock for their whole run, so that two of
// them started side by side never take each other's input.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace host::testing {

class XInputLock {
public:
    XInputLock() {
        const char* display = std::getenv("DISPLAY");
        const std::string path = "/tmp/.x-input-test-lock" + std::string(display ? display : "");
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ >= 0)
            ::flock(fd_, LOCK_EX);
    }
    ~XInputLock() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    XInputLock(const XInputLock&) = delete;
    XInputLock& operator=(const XInputLock&) = delete;

private:
    int fd_ = -1;
};

} // namespace host::testing
