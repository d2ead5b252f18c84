// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace carrowen::testing {

// A helper program the tests start and always stop: SIGTERM when the object goes, SIGKILL
// when that is not enough, and SIGTERM from the kernel should the test program die first.
class ChildProcess {
public:
    // `environment` is added to the test's own. `input`, when given, is written to the
    // program's standard input, which is then closed. With `captureOutput` the first line the
    // program writes is available through firstLine(); otherwise what it writes goes to `log`
    // (nowhere when empty).
    ChildProcess(std::vector<std::string> argv, std::map<std::string, std::string> environment,
                 std::optional<std::string> input = std::nullopt, bool captureOutput = false,
                 const std::string& log = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits (at most 10 s) for the first line of output.
    std::string firstLine();
    void stop();
    // Sends `signal` and waits (at most 10 s) for the program to end: its wait status, or
    // nothing when it had to be killed.
    std::optional<int> terminate(int signal);

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

} // namespace carrowen::testing
