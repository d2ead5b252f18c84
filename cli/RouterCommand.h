// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/Command.h"

#include <optional>
#include <string>

namespace carrowen::cli {

class ModelSource;

// `carrowen router list|add|edit|switch|delete|test`: the routers Carrowen knows. Passwords
// are asked without echo on a terminal or read from standard input (`--password-stdin`, one
// per line, the admin password first), never taken from the command line.
class RouterCommand : public Command {
public:
    explicit RouterCommand(ModelSource& source) : source_(source) {}
    CLI::App* declare(CLI::App& root) override;
    int run(Terminal& terminal) override;

private:
    int list(Terminal& terminal);
    int add(Terminal& terminal);
    int edit(Terminal& terminal);
    int choose(Terminal& terminal);
    int remove(Terminal& terminal);
    int test(Terminal& terminal);

    ModelSource& source_;
    CLI::App* list_ = nullptr;
    CLI::App* add_ = nullptr;
    CLI::App* edit_ = nullptr;
    CLI::App* switch_ = nullptr;
    CLI::App* delete_ = nullptr;
    CLI::App* test_ = nullptr;

    std::string name_;
    std::string kind_ = "glinet";
    std::optional<std::string> host_;
    std::optional<std::string> username_;
    std::string wifiSSID_;
    bool passwordStdin_ = false;
    bool askWiFiPassword_ = false;

    // `router edit`: the router to change (the active one when empty) and what changes.
    std::string target_;
    std::optional<std::string> newName_;
    std::optional<std::string> newKind_;
    std::optional<std::string> newWiFiSSID_;
    bool askPassword_ = false;
    bool yes_ = false;
};

} // namespace carrowen::cli
