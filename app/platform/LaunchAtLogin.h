// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace carrowen {

// Start at login through an XDG autostart entry in the user's configuration folder. A
// failure is not shown to the user: it goes to the log as "Carrowen: avvio al login non
// modificato: " and the cause.
class LaunchAtLogin {
public:
    using Log = std::function<void(const std::string& line)>;

    // `command`: the program and its arguments as the session should start them.
    LaunchAtLogin(std::filesystem::path configHome, std::vector<std::string> command,
                  Log log = systemLog);

    // $XDG_CONFIG_HOME when set and absolute, else ~/.config.
    static std::filesystem::path defaultConfigHome();
    // Writes the line to the system log (and standard error).
    static void systemLog(const std::string& line);

    // Writes the entry (on) or removes it (off).
    void set(bool on);
    bool isEnabled() const;

    std::filesystem::path entryPath() const;
    // The desktop entry's text for the command.
    std::string entryText() const;

private:
    std::filesystem::path configHome_;
    std::vector<std::string> command_;
    Log log_;
};

} // namespace carrowen
