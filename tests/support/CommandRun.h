// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/assembly/Application.h"
#include "core/records/AppLanguage.h"

#include <functional>
#include <string>
#include <vector>

namespace carrowen::testing {

class BufferConsole;

// What one run of a `carrowen` command gave.
struct CommandRun {
    int status = -1;
    std::string out;
    std::string err;
};

// How a command is run in-process.
struct CommandSetup {
    std::string input = {};
    AppLanguage language = AppLanguage::english;
    bool terminalInput = false;
    bool terminalOutput = false;
    // Called with the console before the command runs (to set a width, say), and the
    // console is there to look at afterwards through `inspect`.
    std::function<void(BufferConsole&)> prepare = {};
    std::function<void(const BufferConsole&)> inspect = {};
    // What the model of the router commands is built from. Without it, a command that
    // needs the model fails as a broken host service would: tests never reach the real
    // NetworkManager, keyring or settings.
    std::function<Application::Pieces()> pieces = {};
    // Opens a web page; by default it records nothing and fails, so tests never start a
    // browser.
    std::function<bool(const std::string&)> openURL = {};
};

// Runs `carrowen` with `arguments` in this process, on a console in memory, in the chosen
// language.
CommandRun runCommand(const std::vector<std::string>& arguments, const CommandSetup& setup = {});

} // namespace carrowen::testing
