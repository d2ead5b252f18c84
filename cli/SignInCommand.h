#pragma once

#include "cli/Command.h"

namespace carrowen::cli {

class ModelSource;

// `carrowen signin`: opens the hotel's sign-in page in the desktop's browser; with
// `--reconnect`, has the router join the hotel network again for a fresh sign-in.
class SignInCommand : public Command {
public:
    explicit SignInCommand(ModelSource& source) : source_(source) {}
    CLI::App* declare(CLI::App& root) override;
    int run(Terminal& terminal) override;

private:
    ModelSource& source_;
    bool reconnect_ = false;
};

} // namespace carrowen::cli
