#pragma once

#include <istream>
#include <optional>
#include <string>

namespace carrowen::cli {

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

// The whole text of `path`, or of `standardInput` when path is "-".
Read read(const std::string& path, std::istream& standardInput);

// The message for a failed read of `path`, in the current language.
std::string message(Failure failure, const std::string& path);

} // namespace InputText

} // namespace carrowen::cli
