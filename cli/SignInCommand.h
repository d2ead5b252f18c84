// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/Command.h"

#include <string>

namespace carrowen::cli {

class ModelSource;

// `carrowen signin`: opens the hotel's sign-in page in the desktop's browser; with
// `--reconnect`, has the router join the hotel network again for a fresh sign-in.
class SignInCommand : public Command {
public:
    explicit SignInCommand(ModelSource& source) : source_(source) {}
    CLI::App* declare(CLI::App& root) override;
    int run(Terminal& terminal) override;

    // Opens a page in the desktop's browser and says so (`opened`, then the address), or
    // says it could not.
    static int openPage(Terminal& terminal, ModelSource& source, const std::string& url,
                        const std::string& opened);

private:
    ModelSource& source_;
    bool reconnect_ = false;
};

} // namespace carrowen::cli
