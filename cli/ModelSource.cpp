// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/ModelSource.h"

#include "app/platform/NetworkManagerWiFi.h"
#include "app/platform/SecretServiceStore.h"
#include "core/model/CarrowenModel.h"
#include "core/settings/FilePreferences.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

// Passed to posix_spawnp so that xdg-open runs with this process's environment.
extern char** environ;

namespace carrowen::cli {

Application::Pieces ModelSource::systemPieces() {
    Application::Pieces pieces;
    pieces.platform = std::make_shared<NetworkManagerWiFi>();
    pieces.preferences = std::make_shared<FilePreferences>(
        FilePreferences::defaultDirectory(), std::string(Application::preferencesDomain));
    pieces.secrets = std::make_shared<SecretServiceStore>(std::string(Application::secretService));
    return pieces;
}

bool ModelSource::openInBrowser(const std::string& url) {
    std::string program = "xdg-open";
    std::string address = url;
    // posix_spawnp takes non-const char pointers, so the program name and the address are copied
    // into local strings whose buffers outlive the spawn.
    char* arguments[] = {program.data(), address.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, "xdg-open", nullptr, nullptr, arguments, environ) != 0) {
        return false;
    }
    int status = 0;
    // waitpid is retried when a signal interrupts it; any other error reports failure.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    // Success needs a normal exit with status 0. A crash, or a non-zero exit from xdg-open, counts
    // as not opened.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

CarrowenModel& ModelSource::model() {
    // The factory is called only on the first request; later calls return the same model.
    if (!model_) {
        model_ = Application::makeModel(factory_());
    }
    return *model_;
}

} // namespace carrowen::cli
