// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/assembly/Application.h"

#include <functional>
#include <memory>
#include <string>

namespace carrowen::cli {

// The application model that commands working on the real router share. It is built on
// first use only, so that `--help`, usage mistakes and the offline commands never touch
// NetworkManager, the keyring or the settings file.
class ModelSource {
public:
    using Factory = std::function<Application::Pieces()>;
    // Opens a web page in the desktop's browser; false when that could not be done.
    using URLOpener = std::function<bool(const std::string& url)>;

    // The pieces of the installed application: NetworkManager, the settings file in the
    // user's configuration directory and the desktop keyring.
    static Application::Pieces systemPieces();

    // Runs xdg-open with the address as its one argument (no shell reads it) and waits for
    // it to hand the page over.
    static bool openInBrowser(const std::string& url);

    explicit ModelSource(Factory factory = systemPieces, URLOpener opener = openInBrowser)
        : factory_(std::move(factory)), opener_(std::move(opener)) {}

    CarrowenModel& model();
    bool open(const std::string& url) const { return opener_(url); }

private:
    Factory factory_;
    URLOpener opener_;
    std::shared_ptr<CarrowenModel> model_;
};

} // namespace carrowen::cli
