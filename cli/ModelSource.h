#pragma once

#include "app/assembly/Application.h"

#include <functional>
#include <memory>

namespace carrowen::cli {

// The application model that commands working on the real router share. It is built on
// first use only, so that `--help`, usage mistakes and the offline commands never touch
// NetworkManager, the keyring or the settings file.
class ModelSource {
public:
    using Factory = std::function<Application::Pieces()>;

    // The pieces of the installed application: NetworkManager, the settings file in the
    // user's configuration directory and the desktop keyring.
    static Application::Pieces systemPieces();

    explicit ModelSource(Factory factory = systemPieces) : factory_(std::move(factory)) {}

    CarrowenModel& model();

private:
    Factory factory_;
    std::shared_ptr<CarrowenModel> model_;
};

} // namespace carrowen::cli
