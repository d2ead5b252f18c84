/*
 * Runs the built binary as a child process and returns its exit status, standard output and
 * standard error as a CommandRun. The child gets the caller's arguments after the binary path, and
 * an environment of PATH and the sanitizer options taken from the test process, followed by the
 * given map. Three pipes connect the child. The parent polls them until both output pipes reach
 * end of file, then reaps the child with waitpid.
 */
#include "tests/cli/CommandRun.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace carrowen::testing {

namespace {
// Setting the descriptor to -1 takes it out of the next poll set and makes any later call on the
// same variable do nothing.
void closeQuietly(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}
} // namespace

CommandRun runCarrowen(const std::vector<std::string>& arguments, const std::string& input,
                       const std::map<std::string, std::string>& environment) {
    // A program that exits before reading all its input must fail the write, not kill us.
    std::signal(SIGPIPE, SIG_IGN);
    // execve does not search PATH, so this first element must be a usable path to the binary as
    // well as argv[0].
    std::vector<std::string> argvText{CARROWEN_BINARY};
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envText;
    // Only these variables are passed on from the test's own environment; a locale or anything
    // else has to come through `environment`.
    for (const char* name : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) {
            envText.push_back(std::string(name) + "=" + value);
        }
    }
    for (const auto& [name, value] : environment) {
        envText.push_back(name + "=" + value);
    }
    // These pointers point into the strings of argvText and envText, so both vectors must stay
    // alive and unchanged until execve.
    std::vector<char*> argv;
    for (auto& text : argvText) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& text : envText) {
        envp.push_back(text.data());
    }
    envp.push_back(nullptr);

    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) {
        throw std::runtime_error("pipe failed");
    }
    pid_t pid = ::fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        // Once dup2 has made its copies, the child closes every original end. If it kept in[1]
        // open, its own standard input would never reach end of file.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
            ::close(fd);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);

    // Feed the input and drain both outputs together, so that neither side blocks on a full
    // pipe.
    CommandRun run;
    int inFd = in[1], outFd = out[0], errFd = err[0];
    std::size_t written = 0;
    // With no input, the write end closes at once, so the child reads end of file immediately and
    // the loop never polls for POLLOUT.
    if (input.empty()) {
        closeQuietly(inFd);
    }
    // Only the two output pipes keep the loop going. The poll set is rebuilt on each pass, so
    // descriptors already closed (set to -1) drop out.
    while (outFd >= 0 || errFd >= 0) {
        std::vector<pollfd> fds;
        if (inFd >= 0) {
            fds.push_back({inFd, POLLOUT, 0});
        }
        if (outFd >= 0) {
            fds.push_back({outFd, POLLIN, 0});
        }
        if (errFd >= 0) {
            fds.push_back({errFd, POLLIN, 0});
        }
        // A timeout of -1 waits without limit, so a child that never closes its outputs holds the
        // test here. After EINTR the loop polls again; any other error ends it with the output
        // gathered so far.
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (const auto& p : fds) {
            if (p.revents == 0) {
                continue;
            }
            if (p.fd == inFd) {
                // Partial writes move `written` forward. If the pipe takes 65536 bytes of a
                // 100000-byte input, the next pass writes from offset 65536.
                ssize_t n = ::write(inFd, input.data() + written, input.size() - written);
                // Because SIGPIPE is ignored, writing to a child that has closed its input fails
                // instead of killing the test. The rest of the input is then dropped.
                if (n <= 0) {
                    closeQuietly(inFd);
                } else if ((written += static_cast<std::size_t>(n)) == input.size()) {
                    closeQuietly(inFd);
                }
                continue;
            }
            char buffer[4096];
            ssize_t n = ::read(p.fd, buffer, sizeof buffer);
            if (n <= 0) {
                // A read of 0 means end of file. That closes the pipe, and the pipe leaves the
                // loop condition.
                closeQuietly(p.fd == outFd ? outFd : errFd);
            } else {
                (p.fd == outFd ? run.out : run.err).append(buffer, static_cast<std::size_t>(n));
            }
        }
    }
    // Closes standard input in case both outputs ended before all of the input was written.
    closeQuietly(inFd);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A normal exit gives its code, for example 2 for exit(2), or 127 when execve failed. A child
    // ended by a signal gives -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace carrowen::testing
