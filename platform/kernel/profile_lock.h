// The advisory lock beside WIN.INI that every writer holds for one write.
#pragma once

#include <sys/types.h>

#include <string>

namespace profile {

// Holds flock() on target + ".lock" for one write, waiting at most
// kLockWait for another writer.  The lock file is never removed: removing
// it would let two writers lock different files.  It must be a regular
// file of the writer's own: a link planted at its name is not followed,
// and one that another user could hold is refused.
class WriteLock {
public:
    // mode: the widest the lock file may be (never wider than the profile).
    WriteLock(const std::string &target, mode_t mode);
    ~WriteLock();
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;

    bool held() const { return fd_ >= 0; }
    // Why the lock was not taken, naming who holds it when that is known.
    const std::string &why() const { return why_; }

private:
    int fd_ = -1;
    std::string why_;
};

}  // namespace profile
