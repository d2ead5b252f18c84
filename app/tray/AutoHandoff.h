// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/actions/Announcement.h"
#include "app/tray/Questions.h"
#include "core/model/CarrowenModel.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace carrowen {

class BackgroundRunner;
class NetworkManagerWiFi;
class ObjectMailbox;

// Automatic mode: whenever this computer joins a network worth handing to the router, asks
// the user (mode "ask") or hands it over at once (mode "automatic"). NetworkManager's change
// signals come in bursts on its own thread; they are brought to the interface thread and
// settle for a few seconds, then the model is refreshed and the network offered. Decisions
// and the question happen on the interface thread, the model's work on the runner's workers.
// A handoff that has started runs to its end whatever happens to the Wi-Fi meanwhile.
class AutoHandoff : public QObject {
    Q_OBJECT

public:
    struct Host {
        // Asks whether to hand the network over; on the interface thread.
        std::function<Questions::HandoffChoice(const std::string& ssid)> askHandoff =
            Questions::askHandoff;
        // Asks for a password the keyring lacks; from a worker, which waits for the answer.
        CarrowenModel::PasswordPrompt askPassword;
        // Announces the handoff's end; from a worker.
        std::function<void(const Announcement&)> announce;
    };

    // How long the Wi-Fi stays quiet before the model is refreshed.
    static constexpr std::chrono::milliseconds defaultSettleTime{4000};

    AutoHandoff(std::shared_ptr<CarrowenModel> model, std::shared_ptr<NetworkManagerWiFi> wifi,
                BackgroundRunner& runner, Host host, QObject* parent = nullptr);
    ~AutoHandoff() override;

    void setSettleTime(std::chrono::milliseconds time);
    // Begins listening to NetworkManager.
    void start();
    // A change of the Wi-Fi, on the interface thread: starts the quiet period again.
    void networkChanged();

signals:
    // A quiet period ended and was dealt with: the model refreshed, then the network passed
    // by, declined, ignored or handed over.
    void settled();

private:
    void refresh();
    void offerIfUseful();
    void afterRangeCheck(const std::string& ssid, bool routerInRange);
    void handOver();
    void finish();

    std::shared_ptr<CarrowenModel> model_;
    std::shared_ptr<NetworkManagerWiFi> wifi_;
    BackgroundRunner& runner_;
    Host host_;
    std::shared_ptr<ObjectMailbox> mailbox_;
    QTimer settle_;
    int observer_ = 0;
    std::uint64_t changes_ = 0; // Wi-Fi changes seen so far
    bool offering_ = false;     // from the first look at the network to the handoff's end
};

} // namespace carrowen
