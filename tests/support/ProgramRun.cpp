// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/ProgramRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

// The test's own environment, copied entry by entry into the child's.
extern char** environ;

namespace carrowen::testing {

namespace {

// Setting -1 after closing makes a second call harmless, as when `pump` closed a pipe and the
// destructor comes by again.
void closeQuietly(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// Inherited entries are kept unless they are a language variable or share a name with an extra;
// then LANG and the extras follow. Example: inherited PATH=/bin and LC_ALL=de_DE.UTF-8 with extras
// {"PATH=/x"} give LANG=en_US.UTF-8, PATH=/x, and no LC_ALL.
std::vector<std::string> environmentFor(const ProgramRun::Options& options) {
    // An entry without '=' counts as a name of its whole text, since `find` gives npos and
    // `substr` runs to the end.
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = nameOf(text);
        bool replaced =
            name == "LANG" || name == "LANGUAGE" || name == "LC_ALL" || name == "LC_MESSAGES";
        for (const std::string& extra : options.environment) {
            replaced = replaced || nameOf(extra) == name;
        }
        if (!replaced) {
            environment.push_back(text);
        }
    }
    environment.push_back("LANG=" + options.lang);
    environment.insert(environment.end(), options.environment.begin(), options.environment.end());
    return environment;
}

// The pointers point into `texts`, so they hold only while those strings live unchanged; the
// closing null is what execve needs.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (auto& text : texts) {
        result.push_back(text.data());
    }
    result.push_back(nullptr);
    return result;
}

} // namespace

ProgramRun::ProgramRun(std::vector<std::string> arguments, Options options)
    : input_(std::move(options.input)) {
    // A program that exits before reading all its input must fail the write, not kill us.
    std::signal(SIGPIPE, SIG_IGN);
    // The binary path becomes argv[0] and is also the file execve runs.
    arguments.insert(arguments.begin(), CARROWEN_BINARY);
    // Both arrays are built before the fork, so the child only has to duplicate descriptors and
    // exec, with no allocation.
    auto environment = environmentFor(options);
    auto argv = pointers(arguments);
    auto envp = pointers(environment);

    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    std::string terminalName;
    if (options.terminal) {
        // O_NOCTTY keeps the master from becoming the test's own controlling terminal.
        terminal_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (terminal_ < 0 || ::grantpt(terminal_) != 0 || ::unlockpt(terminal_) != 0) {
            throw std::runtime_error("no pseudo-terminal");
        }
        // The slave's name is copied now so the child can open it after the fork.
        terminalName = ::ptsname(terminal_);
    } else if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // Taken before the fork, so `seconds()` includes the program's start-up.
    started_ = std::chrono::steady_clock::now();
    pid_ = ::fork();
    if (pid_ < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid_ == 0) {
        if (options.terminal) {
            // A session of its own whose controlling terminal is the pseudo-terminal, as a
            // shell would start it.
            ::setsid();
            // Opened after setsid, then TIOCSCTTY makes it the controlling terminal, so the
            // program's terminal settings (echo, Ctrl-C) act on this pseudo-terminal.
            const int slave = ::open(terminalName.c_str(), O_RDWR);
            ::ioctl(slave, TIOCSCTTY, 0);
            for (int fd : {0, 1, 2}) {
                ::dup2(slave, fd);
            }
            ::close(slave);
            ::close(terminal_);
        } else {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            // Every pipe end is closed once copied to 0, 1 and 2; a write end of `in` left open in
            // the child would keep its standard input from ever reaching end of file.
            for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
                ::close(fd);
            }
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    // On a terminal the master carries both typing and output, so `outFd_` is the same descriptor
    // as `terminal_` and no pipes exist to close.
    if (options.terminal) {
        outFd_ = terminal_;
        return;
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    inFd_ = in[1];
    outFd_ = out[0];
    errFd_ = err[0];
    // With no input to feed, standard input closes at once and the program reads end of file
    // straight away.
    if (input_.empty()) {
        closeQuietly(inFd_);
    }
}

// A run that was never finished is killed and reaped here; `finish` sets `pid_` to -1 so this is
// skipped afterwards.
ProgramRun::~ProgramRun() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    closeQuietly(inFd_);
    // When `outFd_` is the terminal it is closed once, through `terminal_`.
    if (outFd_ != terminal_) {
        closeQuietly(outFd_);
    }
    closeQuietly(errFd_);
    closeQuietly(terminal_);
}

// What is written to the master is read by the program as typed text; pipe runs ignore it, and the
// result of the write is discarded.
void ProgramRun::type(const std::string& text) {
    if (terminal_ >= 0) {
        (void)!::write(terminal_, text.data(), text.size());
    }
}

// Pumps with no time limit; false only once every output has closed without `text` appearing,
// checked one last time after the final read.
bool ProgramRun::waitForOutput(const std::string& text) {
    while (out_.find(text) == std::string::npos) {
        if (!pump()) {
            return out_.find(text) != std::string::npos;
        }
    }
    return true;
}

// The ECHO flag is the one the program changes with tcsetattr, for instance to hide a typed
// password; pumping 10 ms at a time keeps the output drained meanwhile. On pipe runs `terminal_`
// is -1, so it waits out `seconds` and returns false.
bool ProgramRun::waitForEcho(bool on, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        termios settings{};
        if (terminal_ >= 0 && ::tcgetattr(terminal_, &settings) == 0 &&
            ((settings.c_lflag & ECHO) != 0) == on) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        pump(10);
    }
}

void ProgramRun::interrupt() {
    ::kill(pid_, SIGINT);
}

// Drains every output until closed, then reaps the process, retrying a wait cut short by a signal.
int ProgramRun::finish() {
    while (pump()) {
    }
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    // A program ended by a signal, for instance SIGINT left at its default, gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ProgramRun::pump(int milliseconds) {
    std::vector<pollfd> fds;
    if (inFd_ >= 0) {
        fds.push_back({inFd_, POLLOUT, 0});
    }
    if (outFd_ >= 0) {
        fds.push_back({outFd_, POLLIN, 0});
    }
    if (errFd_ >= 0) {
        fds.push_back({errFd_, POLLIN, 0});
    }
    // Input alone does not keep pumping going: once both outputs are closed there is nothing left
    // to read.
    if (outFd_ < 0 && errFd_ < 0) {
        return false;
    }
    // A poll cut short by a signal counts as "still open", so callers simply loop.
    if (::poll(fds.data(), fds.size(), milliseconds) < 0) {
        return errno == EINTR;
    }
    for (const auto& p : fds) {
        if (p.revents == 0) {
            continue;
        }
        if (p.fd == inFd_) {
            // A partial write advances `written_`; once everything is written, or the write fails
            // (EPIPE rather than a signal, since SIGPIPE is ignored), the pipe closes and the
            // program sees end of file.
            const ssize_t n = ::write(inFd_, input_.data() + written_, input_.size() - written_);
            if (n <= 0 || (written_ += static_cast<std::size_t>(n)) == input_.size()) {
                closeQuietly(inFd_);
            }
            continue;
        }
        char buffer[4096];
        const ssize_t n = ::read(p.fd, buffer, sizeof buffer);
        const bool isOut = p.fd == outFd_;
        if (n > 0) {
            (isOut ? out_ : err_).append(buffer, static_cast<std::size_t>(n));
        } else if (isOut && outFd_ == terminal_) {
            // The terminal's last user has gone (EIO): the program has ended.
            outFd_ = -1;
        } else {
            // End of file or an error on a pipe closes it, so it leaves the poll set.
            closeQuietly(isOut ? outFd_ : errFd_);
        }
    }
    return outFd_ >= 0 || errFd_ >= 0;
}

} // namespace carrowen::testing
