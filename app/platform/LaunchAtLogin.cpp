// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/platform/LaunchAtLogin.h"

#include <syslog.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace carrowen {

namespace {
constexpr const char* failurePrefix = "Carrowen: avvio al login non modificato: ";

// One argument of an Exec line: quoted when it holds reserved characters, with the quoting
// rules of desktop entries; then every backslash doubled again for the string value itself.
std::string execArgument(const std::string& argument) {
    const std::string reserved = " \t\n\"'\\><~|&;$*?#()`=%";
    std::string text;
    // An empty argument is quoted too, so it stays one empty argument.
    if (!argument.empty() && argument.find_first_of(reserved) == std::string::npos) {
        text = argument;
    } else {
        text = "\"";
        for (char c : argument) {
            // Inside quotes, double quote, backtick, dollar and backslash are escaped, and a
            // percent becomes %% because it starts a field code; e.g. 50% gives "50%%", and a$b
            // gives "a\$b", which the second pass writes as "a\\$b".
            if (c == '"' || c == '`' || c == '$' || c == '\\') {
                text += '\\';
            }
            text += c == '%' ? std::string("%%") : std::string(1, c);
        }
        text += "\"";
    }
    // The desktop entry's string value needs its own backslash escaping, applied to the whole
    // quoted text.
    std::string escaped;
    for (char c : text) {
        escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    return escaped;
}
} // namespace

LaunchAtLogin::LaunchAtLogin(std::filesystem::path configHome, std::vector<std::string> command,
                             Log log)
    : configHome_(std::move(configHome)), command_(std::move(command)), log_(std::move(log)) {}

std::filesystem::path LaunchAtLogin::defaultConfigHome() {
    const char* configured = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the base directory rules require; without HOME the
    // result is the relative path .config.
    if (configured && *configured && std::filesystem::path(configured).is_absolute()) {
        return configured;
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : "") / ".config";
}

void LaunchAtLogin::systemLog(const std::string& line) {
    // The line goes through "%s" so that its own percent signs are not read as a format.
    syslog(LOG_USER | LOG_WARNING, "%s", line.c_str());
    std::fprintf(stderr, "%s\n", line.c_str());
}

std::filesystem::path LaunchAtLogin::entryPath() const {
    return configHome_ / "autostart" / "carrowen.desktop";
}

std::string LaunchAtLogin::entryText() const {
    std::string exec;
    for (const auto& argument : command_) {
        // Arguments are joined with single spaces.
        exec += (exec.empty() ? "" : " ") + execArgument(argument);
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Carrowen\n"
           "Comment=Hands this computer's Wi-Fi network to a travel router\n"
           "Exec=" +
           exec +
           "\n"
           "Icon=carrowen\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool LaunchAtLogin::isEnabled() const {
    std::error_code error;
    // The error_code overload makes an unreadable folder count as off instead of throwing.
    return std::filesystem::is_regular_file(entryPath(), error);
}

void LaunchAtLogin::set(bool on) {
    const auto path = entryPath();
    std::error_code error;
    if (!on) {
        // Removing an entry that is not there is not an error, so turning off twice logs nothing.
        std::filesystem::remove(path, error);
        if (error) {
            log_(failurePrefix + error.message());
        }
        return;
    }
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
        log_(failurePrefix + error.message());
        return;
    }
    // Written beside the entry and renamed over it, so the session never reads half of it.
    const auto temporary = path.parent_path() / (".carrowen.desktop." + std::to_string(getpid()));
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << entryText();
        out.flush();
        if (!out) {
            // errno is saved before close and remove, which may overwrite it; a zero errno is
            // reported as EIO.
            const int cause = errno;
            out.close();
            std::filesystem::remove(temporary, error);
            log_(failurePrefix + std::string(std::strerror(cause ? cause : EIO)));
            return;
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::error_code ignored;
        // A separate error_code keeps the rename's message for the log.
        std::filesystem::remove(temporary, ignored);
        log_(failurePrefix + error.message());
    }
}

} // namespace carrowen
