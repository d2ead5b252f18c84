// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/HandoffLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace carrowen::cli {

std::filesystem::path HandoffLock::path() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Only an absolute runtime directory is used; an unset, empty or relative value falls through
    // to the temporary directory.
    if (runtime != nullptr && runtime[0] == '/') {
        return std::filesystem::path(runtime) / "carrowen-handoff.lock";
    }
    // The user's id in the name keeps users apart in the shared temporary directory, e.g. uid 1000
    // gives carrowen-handoff-1000.lock.
    return std::filesystem::temp_directory_path() /
           ("carrowen-handoff-" + std::to_string(::getuid()) + ".lock");
}

std::optional<HandoffLock> HandoffLock::acquire() {
    // O_NOFOLLOW refuses a symbolic link at the path. O_CLOEXEC closes the descriptor in spawned
    // programs, so a child cannot go on holding the lock.
    const int fd = ::open(path().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return HandoffLock(-1);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        // EWOULDBLOCK means another process holds the lock; any other flock error is treated like
        // a file that cannot be opened.
        if (error == EWOULDBLOCK) {
            return std::nullopt;
        }
        return HandoffLock(-1);
    }
    return HandoffLock(fd);
}

HandoffLock::~HandoffLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

} // namespace carrowen::cli
