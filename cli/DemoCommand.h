// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/Command.h"

#include <string>

namespace carrowen::cli {

// `carrowen demo`: the whole handoff against a simulated laptop, GL.iNet router and hotel,
// walked through as a person would in the panel: the network, the router, the handoff with
// its progress, the hotel sign-in, the saved networks and the router's VPN.
//
// The options choose the situation the demo starts in; the tray application's launch
// arguments ("-CarrowenDemoFail" and the others) are accepted as well. Ctrl-C during the
// run cancels it cleanly (exit status 130).
class DemoCommand : public Command {
public:
    CLI::App* declare(CLI::App& root) override;
    int run(Terminal& terminal) override;

private:
    CLI::App* command_ = nullptr;
    bool scan_ = false;
    bool login_ = false;
    bool onRouter_ = false;
    bool many_ = false;
    bool fail_ = false;
    bool json_ = false;
    std::string qr_;
};

} // namespace carrowen::cli
