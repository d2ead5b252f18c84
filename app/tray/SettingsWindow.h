// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/tray/ReplyChannel.h"
#include "core/model/CarrowenModel.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace carrowen {

class BackgroundRunner;
class LaunchAtLogin;
class ModelWatcher;

// The settings window: the routers, the one being edited (family, address, user, admin
// password, the router's own Wi-Fi) and the application's behaviour. It edits a draft of one
// router and hands it to the model when saved or tested; everything else it changes takes
// effect at once. Model work and file writes run on the runner's workers; the window follows
// the model's changes.
class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    SettingsWindow(std::shared_ptr<CarrowenModel> model, BackgroundRunner& runner,
                   std::shared_ptr<LaunchAtLogin> launchAtLogin, QWidget* parent = nullptr);
    ~SettingsWindow() override;

    const RouterSettings& draft() const { return draft_; }
    bool isNew() const { return isNew_; }
    bool isTesting() const { return testing_; }
    const std::optional<ModelResult<std::string>>& testResult() const { return testResult_; }

    // Stores the draft (tidied up, see RouterSettings::readyToSave) as the active router, a new one
    // while adding, then reads the network again.
    void save();
    // Saves, then signs in to the router and shows how that went.
    void test();
    // Puts the name of the network this computer is on into the router's Wi-Fi name.
    void fillRouterWiFiFromCurrent();
    // Starts describing another router; Save adds it.
    void startNewRouter();
    void cancelNewRouter();
    // Makes another router the active one; the draft follows.
    void switchTo(const std::string& id);
    // Deletes the active router once the user has confirmed it.
    void askToDelete();
    void confirmDelete();

signals:
    void urlRequested(const QString& url);
    // The preference for the text beside the tray icon was stored.
    void menuBarStatusChanged(bool shown);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct SaveOrder;

    void build();
    QWidget* buildRouters();
    QWidget* buildRouterSignIn();
    QWidget* buildRouterWiFi();
    QWidget* buildBehaviour();
    QWidget* buildIgnored();
    QWidget* buildFooter();

    // Redraws from the model's state; the draft follows the model's active router unless it
    // holds edits of its own.
    void redraw();
    // Puts the draft into the fields.
    void showDraft();
    void showTestResult();
    void rebuildRouterPicker(const ModelState& state);
    void rebuildIgnored(const ModelState& state);
    // Stores the tidied draft on a worker, then runs `after` there.
    void store(std::function<void(CarrowenModel&)> after);

    std::shared_ptr<CarrowenModel> model_;
    BackgroundRunner& runner_;
    std::shared_ptr<LaunchAtLogin> launchAtLogin_;
    ModelWatcher* watcher_ = nullptr;
    ReplyChannel replies_{this};
    std::shared_ptr<SaveOrder> saveOrder_;

    RouterSettings draft_;
    // The model's active router as the draft last took it, to tell the user's edits apart.
    std::optional<RouterSettings> followed_;
    std::optional<ModelResult<std::string>> testResult_;
    bool testing_ = false;
    bool readingRouterWiFi_ = false;
    bool isNew_ = false;
    bool confirmingDelete_ = false;
    std::vector<RouterSettings> listedRouters_;
    std::string listedActive_;
    std::optional<std::vector<std::string>> listedIgnored_;

    QLabel* routersTitle_ = nullptr;
    QComboBox* routerPicker_ = nullptr;
    QPushButton* addRouter_ = nullptr;
    QPushButton* cancelNew_ = nullptr;
    QPushButton* deleteRouter_ = nullptr;
    QFrame* deleteConfirmation_ = nullptr;
    QComboBox* family_ = nullptr;
    QLabel* familyFooter_ = nullptr;
    QFormLayout* signInForm_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* host_ = nullptr;
    QLineEdit* username_ = nullptr;
    QLineEdit* adminPassword_ = nullptr;
    QLineEdit* wifiSSID_ = nullptr;
    QLineEdit* wifiPassword_ = nullptr;
    QPushButton* useCurrentNetwork_ = nullptr;
    QComboBox* autoMode_ = nullptr;
    QCheckBox* menuBarStatus_ = nullptr;
    QCheckBox* launchAtLoginSwitch_ = nullptr;
    QCheckBox* cloneMAC_ = nullptr;
    QVBoxLayout* ignoredRows_ = nullptr;
    QPushButton* testButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QLabel* testOutcome_ = nullptr;
};

} // namespace carrowen
