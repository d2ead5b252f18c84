// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/actions/Announcement.h"
#include "app/tray/BackgroundRunner.h"
#include "app/tray/TrayStatus.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QSystemTrayIcon;
class QWidget;

namespace carrowen {

class ActionBridge;
class AutoHandoff;
class CarrowenModel;
class DemoSession;
class DemoSignInWindow;
class HotelLoginWatcher;
class ModelWatcher;
class NetworkManagerWiFi;
class Panel;
class SettingsWindow;
class PanelRoot;

// The running application: the tray icon that follows the model, the panel under it (or as
// an ordinary window on a desktop without a tray), the links and desktop actions that reach
// this instance, the start-up sequence and its announcements. Lives on the interface thread;
// every model operation runs on its workers.
class TrayApplication : public QObject {
    Q_OBJECT

public:
    // Shows a desktop notification; callable from any thread.
    using Post = std::function<void(const Announcement&)>;

    // Preference: whether the router's network shows beside the icon (in its tooltip).
    static constexpr std::string_view statusTextKey = TrayStatus::textPreference;
    // Preference: the note on how to get a tray icon was shown.
    static constexpr std::string_view trayHintKey = "trayHint.shown";

    TrayApplication(std::shared_ptr<CarrowenModel> model, Post post, bool trayAvailable,
                    QObject* parent = nullptr);
    ~TrayApplication() override;

    // Once, before start(): from then on the networks this computer joins are offered to the
    // router, or handed to it, as the automatic mode says.
    void watchWiFi(std::shared_ptr<NetworkManagerWiFi> wifi);
    // Starts the automatic handoff and the hotel sign-in watcher, refreshes the model and
    // announces, on a first start, where the application lives.
    void start();

    // A second start, a desktop action or a link asks for the application.
    void activate();
    void openLinks(const QStringList& links);
    void activateAction(const QString& name);

    void showPanel();
    // Opens the settings window, or raises it; `addingRouter` starts describing a new router.
    void showSettings(bool addingRouter = false);
    void openURL(const QString& url);
    void openSignInPage();
    // Asks for a network's password in a window; from any thread (a worker waits for the
    // answer).
    std::optional<std::string> askPassword(const std::string& ssid);

    QWidget* panelWindow() const;
    QSystemTrayIcon* trayIcon() const { return tray_; }
    BackgroundRunner& runner() { return runner_; }
    HotelLoginWatcher& hotelLoginWatcher() { return *hotelLoginWatcher_; }

    // The demo shown in the panel. By default the process's one; tests give their own
    // before anything starts it.
    void useDemoSession(DemoSession& session);
    DemoSession& demoSession() const { return *demo_; }
    // Starts a demo (the panel's "Try it without a router"), or leaves it.
    void startDemo();
    void leaveDemo();
    // Whether the panel and the icon show a demo's model rather than the application's.
    bool demoActive() const;
    // The model the panel and the icon show now.
    std::shared_ptr<CarrowenModel> shownModel() const;
    // The demo's panel while a demo runs, else null.
    Panel* demoPanel() const;
    // The simulated sign-in page while it is open, else null.
    QWidget* demoSignInWindow() const;

signals:
    // A demo started (true) or ended (false); the panel and the icon have switched models.
    void demoActiveChanged(bool active);

private:
    class Host;

    void updateTray();
    bool statusTextEnabled() const;
    void showDemoModel();
    void openDemoSignInPage();

    std::shared_ptr<CarrowenModel> model_;
    Post post_;
    bool trayAvailable_;
    std::atomic<bool> closing_{false};
    BackgroundRunner runner_;
    ModelWatcher* watcher_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    Panel* panel_ = nullptr;
    SettingsWindow* settings_ = nullptr; // made when first asked for
    PanelRoot* root_ = nullptr;
    DemoSession* demo_ = nullptr;
    std::uint64_t demoObserver_ = 0;
    std::shared_ptr<CarrowenModel> demoModel_; // what the panel shows of the demo
    ModelWatcher* demoWatcher_ = nullptr;
    QPointer<DemoSignInWindow> demoSignIn_;
    std::shared_ptr<Host> host_;
    std::unique_ptr<ActionBridge> bridge_;
    HotelLoginWatcher* hotelLoginWatcher_ = nullptr;
    AutoHandoff* autoHandoff_ = nullptr;
};

} // namespace carrowen
