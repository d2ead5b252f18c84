// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/Console.h"
#include "cli/Interrupt.h"

#include <memory>
#include <mutex>

namespace carrowen::cli {

// The process's standard streams and terminal.
class SystemConsole final : public Console {
public:
    SystemConsole();
    ~SystemConsole() override;

    std::ostream& out() override;
    std::ostream& err() override;
    std::istream& in() override;
    bool inputIsTerminal() override;
    bool outputIsTerminal() override;
    std::optional<int> columns() override;
    std::string readUnechoed(const std::string& prompt, Until until, std::size_t limit) override;
    // Ctrl-C is taken over on the first call and stays so while the console lives: from then
    // on it requests a stop instead of ending the process.
    std::stop_token interruption() override;

private:
    std::mutex mutex_;
    std::unique_ptr<Interrupt> interrupt_;
};

} // namespace carrowen::cli
