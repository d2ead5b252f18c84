#pragma once

#include "cli/Command.h"

#include <string>

namespace carrowen::cli {

// `carrowen qr TEXT`: reads the text of a Wi-Fi QR code ("-" reads it from standard input,
// which keeps a password out of the process list).
class QRCommand : public Command {
public:
    CLI::App* declare(CLI::App& root) override;
    int run(Terminal& terminal) override;

private:
    std::string text_;
    bool showPassword_ = false;
};

} // namespace carrowen::cli
