// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>

namespace carrowen::cli {

class Console;

// Reading what a command is given to read: a file, or standard input for "-".
namespace InputText {

// More than this is no QR code and no card: refusing it keeps a stray large file from
// filling memory.
inline constexpr std::size_t maxSize = 1024 * 1024;

// Why a read failed.
enum class Failure { unreadable, tooLarge };

struct Read {
    std::optional<std::string> text;
    Failure failure = Failure::unreadable;
};

// The whole text of `path`, or of standard input when path is "-". Typed on a terminal,
// the text is not shown (it may hold a password) and ends with Ctrl-D.
Read read(const std::string& path, Console& console);

// The message for a failed read of `path`, in the current language.
std::string message(Failure failure, const std::string& path);

} // namespace InputText

} // namespace carrowen::cli
