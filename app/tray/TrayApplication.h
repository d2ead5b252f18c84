#pragma once

#include "app/actions/Announcement.h"
#include "app/tray/BackgroundRunner.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QSystemTrayIcon;
class QWidget;

namespace carrowen {

class ActionBridge;
class AutoHandoff;
class CarrowenModel;
class HotelLoginWatcher;
class ModelWatcher;
class NetworkManagerWiFi;
class Panel;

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
    static constexpr std::string_view statusTextKey = "menuBarStatus.enabled";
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
    void openURL(const QString& url);
    void openSignInPage();
    // Asks for a network's password in a window; from any thread (a worker waits for the
    // answer).
    std::optional<std::string> askPassword(const std::string& ssid);

    QWidget* panelWindow() const;
    QSystemTrayIcon* trayIcon() const { return tray_; }
    BackgroundRunner& runner() { return runner_; }
    HotelLoginWatcher& hotelLoginWatcher() { return *hotelLoginWatcher_; }

private:
    class Host;

    void updateTray();
    bool statusTextEnabled() const;

    std::shared_ptr<CarrowenModel> model_;
    Post post_;
    bool trayAvailable_;
    std::atomic<bool> closing_{false};
    BackgroundRunner runner_;
    ModelWatcher* watcher_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    Panel* panel_ = nullptr;
    std::shared_ptr<Host> host_;
    std::unique_ptr<ActionBridge> bridge_;
    HotelLoginWatcher* hotelLoginWatcher_ = nullptr;
    AutoHandoff* autoHandoff_ = nullptr;
};

} // namespace carrowen
