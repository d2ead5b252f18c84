// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace carrowen::testing {

ChildProcess::ChildProcess(std::vector<std::string> argv,
                           std::map<std::string, std::string> environment,
                           std::optional<std::string> input, bool captureOutput,
                           const std::string& log) {
    // Starts from the parent's environ, skipping entries without '=', and lets the given entries
    // override it. std::map leaves one value per name, sorted by name.
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        const auto equals = text.find('=');
        if (equals != std::string::npos) {
            merged[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    for (auto& [key, value] : environment) {
        merged[key] = value;
    }
    std::vector<std::string> envText;
    for (auto& [key, value] : merged) {
        envText.push_back(key + "=" + value);
    }
    // envp and args point into envText and argv, which stay alive until after execvpe.
    std::vector<char*> envp;
    for (auto& text : envText) {
        envp.push_back(text.data());
    }
    envp.push_back(nullptr);
    std::vector<char*> args;
    for (auto& arg : argv) {
        args.push_back(arg.data());
    }
    args.push_back(nullptr);

    int inputPipe[2] = {-1, -1};
    int outputPipe[2] = {-1, -1};
    // O_CLOEXEC closes, at exec, each pipe end the child does not dup2 onto 0, 1 or 2. dup2 gives
    // the copy a descriptor without that flag.
    if ((input && pipe2(inputPipe, O_CLOEXEC) != 0) ||
        (captureOutput && pipe2(outputPipe, O_CLOEXEC) != 0)) {
        throw std::runtime_error("pipe failed");
    }
    // /dev/null is the child's stdin when no input is given, and its stdout and stderr when there
    // is no log.
    const int nowhere = open("/dev/null", O_RDWR | O_CLOEXEC);
    const int logFile =
        log.empty() ? nowhere : open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // The parent's pid is read before fork. If the parent dies before prctl takes effect, getppid
    // differs and the child exits 127 instead of running on without anyone to stop it.
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // Only async-signal-safe calls between fork and exec.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) {
            _exit(127);
        }
        dup2(input ? inputPipe[0] : nowhere, 0);
        dup2(captureOutput ? outputPipe[1] : logFile, 1);
        dup2(logFile, 2);
        execvpe(args[0], args.data(), envp.data());
        _exit(127);
    }
    // The parent closes its copies of the child's ends. Without closing the output write end, read
    // would never see end of file after the child exits.
    close(nowhere);
    if (logFile != nowhere) {
        close(logFile);
    }
    if (input) {
        close(inputPipe[0]);
    }
    if (captureOutput) {
        close(outputPipe[1]);
        output_ = outputPipe[0];
    }
    // The descriptors above are closed before this throw as well.
    if (pid_ < 0) {
        throw std::runtime_error("cannot start " + argv[0]);
    }
    // The whole input is written before the constructor returns, so a large input blocks until the
    // child reads it. Closing the write end gives the child end of input, and a failed write ends
    // the loop early.
    if (input) {
        const char* data = input->data();
        size_t left = input->size();
        while (left > 0) {
            const ssize_t written = write(inputPipe[1], data, left);
            if (written <= 0) {
                break;
            }
            data += written;
            left -= static_cast<size_t>(written);
        }
        close(inputPipe[1]);
    }
}

ChildProcess::~ChildProcess() {
    stop();
}

// Reads one byte at a time, polling every 100 ms, until a newline, end of file, a read error or
// the 10-second deadline. It returns what was read without the newline, possibly a partial line.
std::string ChildProcess::firstLine() {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (output_ >= 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd descriptor{output_, POLLIN, 0};
        if (poll(&descriptor, 1, 100) <= 0) {
            continue;
        }
        char c = 0;
        if (read(output_, &c, 1) != 1 || c == '\n') {
            break;
        }
        line += c;
    }
    return line;
}

// Closes the output, sends SIGTERM and polls for 200 × 10 ms = 2 s, then sends SIGKILL and waits
// to reap the child. Setting pid_ to -1 makes later calls, including the destructor's, do nothing.
void ChildProcess::stop() {
    if (output_ >= 0) {
        close(output_);
        output_ = -1;
    }
    if (pid_ <= 0) {
        return;
    }
    kill(pid_, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

// Sends the given signal, polls for up to 1000 × 10 ms = 10 s and returns the raw waitpid status.
// On timeout it falls back to stop() and returns nullopt, which it also returns when there is no
// child.
std::optional<int> ChildProcess::terminate(int signal) {
    if (pid_ <= 0) {
        return std::nullopt;
    }
    kill(pid_, signal);
    for (int i = 0; i < 1000; ++i) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    stop();
    return std::nullopt;
}

} // namespace carrowen::testing
