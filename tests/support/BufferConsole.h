// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/Console.h"

#include <sstream>
#include <string>

namespace carrowen::testing {

// A console in memory: what a command writes is kept, what it reads is given beforehand,
// and whether input and output count as a terminal is chosen by the test. Reads with echo
// off take from the same input and are counted, so a test sees which way input was read.
class BufferConsole final : public cli::Console {
public:
    explicit BufferConsole(std::string input = {});

    bool terminalInput = false;
    bool terminalOutput = false;
    std::optional<int> width;

    std::string output() const { return out_.str(); }
    std::string errors() const { return err_.str(); }
    int unechoedReads() const { return unechoedReads_; }
    // As Ctrl-C would.
    void interrupt() { stop_.request_stop(); }

    std::ostream& out() override { return out_; }
    std::ostream& err() override { return err_; }
    std::istream& in() override { return in_; }
    bool inputIsTerminal() override { return terminalInput; }
    bool outputIsTerminal() override { return terminalOutput; }
    std::optional<int> columns() override { return width; }
    std::string readUnechoed(const std::string& prompt, Until until, std::size_t limit) override;
    std::stop_token interruption() override { return stop_.get_token(); }

private:
    std::ostringstream out_;
    std::ostringstream err_;
    std::istringstream in_;
    std::stop_source stop_;
    int unechoedReads_ = 0;
};

} // namespace carrowen::testing
