// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/model/CarrowenModel.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace carrowen {

class BackgroundRunner;
class ModelWatcher;

// The panel under the tray icon: the router and its status, the laptop's network with the
// hand-over button and the handoff's progress or outcome, the hotel sign-in, the saved
// networks, the automatic-handoff mode, the router's VPN and, before any router is set up,
// the demo. Every button runs one operation of the model on a worker or asks for a window;
// the panel redraws whenever the model changes.
class Panel : public QWidget {
    Q_OBJECT

public:
    // Asks the user for a network's password; callable from any thread.
    using PasswordPrompt = CarrowenModel::PasswordPrompt;

    Panel(std::shared_ptr<CarrowenModel> model, BackgroundRunner& runner, PasswordPrompt prompt,
          QWidget* parent = nullptr);
    ~Panel() override;

    const std::shared_ptr<CarrowenModel>& model() const { return model_; }
    // Redraws from the model's state now (the model's changes do this by themselves).
    void redraw();

signals:
    void settingsRequested();
    void addRouterRequested();
    void urlRequested(const QString& url);
    void signInPageRequested();
    void demoRequested();
    void quitRequested();

private:
    void build();
    void run(std::function<void(CarrowenModel&)> operation);
    void handOff(std::optional<std::string> password);
    void recover();
    void rebuildRouterMenu(const ModelState& state);
    void rebuildSavedNetworks(const ModelState& state);

    std::shared_ptr<CarrowenModel> model_;
    BackgroundRunner& runner_;
    PasswordPrompt prompt_;
    ModelWatcher* watcher_ = nullptr;
    ModelState shown_;
    bool drawn_ = false;
    bool vpnWanted_ = true; // what the last VPN switch asked for, for "Try again"

    QToolButton* routerButton_ = nullptr;
    QMenu* routerMenu_ = nullptr;
    QLabel* statusLine_ = nullptr;
    QLabel* networkLine_ = nullptr;
    QLabel* routerLine_ = nullptr;
    QPushButton* handOffButton_ = nullptr;
    QLabel* progress_ = nullptr;
    QLabel* stepText_ = nullptr;
    QFrame* outcome_ = nullptr;
    QLabel* outcomeTitle_ = nullptr;
    QLabel* outcomeMessage_ = nullptr;
    QPushButton* recoveryButton_ = nullptr;
    QFrame* hotel_ = nullptr;
    QLabel* hotelInfo_ = nullptr;
    QVBoxLayout* savedRows_ = nullptr;
    QButtonGroup* autoModes_ = nullptr;
    QLabel* vpnState_ = nullptr;
    QCheckBox* vpnSwitch_ = nullptr;
    QPushButton* vpnRetry_ = nullptr;
    QPushButton* vpnSetUp_ = nullptr;
    QPushButton* demoButton_ = nullptr;
};

} // namespace carrowen
