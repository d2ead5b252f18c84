#include "cli/ModelSource.h"

#include "app/platform/NetworkManagerWiFi.h"
#include "app/platform/SecretServiceStore.h"
#include "core/model/CarrowenModel.h"
#include "core/settings/FilePreferences.h"

namespace carrowen::cli {

Application::Pieces ModelSource::systemPieces() {
    Application::Pieces pieces;
    pieces.platform = std::make_shared<NetworkManagerWiFi>();
    pieces.preferences = std::make_shared<FilePreferences>(
        FilePreferences::defaultDirectory(), std::string(Application::preferencesDomain));
    pieces.secrets = std::make_shared<SecretServiceStore>(std::string(Application::secretService));
    return pieces;
}

CarrowenModel& ModelSource::model() {
    if (!model_) {
        model_ = Application::makeModel(factory_());
    }
    return *model_;
}

} // namespace carrowen::cli
