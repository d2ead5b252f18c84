// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/tray/TrayApplication.h"

#include "app/actions/ActionBridge.h"
#include "app/actions/PendingAction.h"
#include "app/actions/WidgetSnapshot.h"
#include "app/demo/DemoPortal.h"
#include "app/demo/DemoSession.h"
#include "app/platform/LaunchAtLogin.h"
#include "app/tray/AutoHandoff.h"
#include "app/tray/DemoSignInWindow.h"
#include "app/tray/HotelLoginWatcher.h"
#include "app/tray/ModelWatcher.h"
#include "app/tray/Panel.h"
#include "app/tray/PanelPlacement.h"
#include "app/tray/PanelRoot.h"
#include "app/tray/PanelTexts.h"
#include "app/tray/Questions.h"
#include "app/tray/SettingsWindow.h"
#include "app/tray/TrayIcons.h"
#include "app/tray/TrayStatus.h"
#include "core/model/CarrowenModel.h"
#include "core/records/AppLanguage.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QThread>
#include <QUrl>

namespace carrowen {

namespace {
// QString::fromStdString reads the bytes as UTF-8; every model and language text given to Qt
// passes through here.
QString q(const std::string& text) {
    return QString::fromStdString(text);
}
} // namespace

// What links and desktop actions need of the application. Window calls come on the
// interface thread; announce and askPassword from workers, which the application outlives
// (it waits for its workers before it goes).
class TrayApplication::Host : public ActionHost {
public:
    explicit Host(TrayApplication& application) : application_(application) {}

    void openPanel() override { application_.showPanel(); }
    bool openSettings() override {
        application_.showSettings();
        return true;
    }
    void openURL(const std::string& url) override { application_.openURL(q(url)); }
    // Background work goes to the application's own runner, so the destructor's cancel and wait
    // cover it too.
    void runInBackground(std::function<void()> work) override {
        application_.runner_.run(std::move(work));
    }
    void announce(const Announcement& announcement) override { application_.post_(announcement); }
    std::optional<std::string> askPassword(const std::string& ssid) override {
        return application_.askPassword(ssid);
    }

private:
    TrayApplication& application_;
};

// Builds in dependency order: the host and bridge, then the panel and its root window, then the
// demo hookup and the watchers, and last the tray icon, which gets its image and tooltip from
// updateTray before it is shown.
TrayApplication::TrayApplication(std::shared_ptr<CarrowenModel> model, Post post,
                                 bool trayAvailable, QObject* parent)
    : QObject(parent), model_(std::move(model)), post_(std::move(post)),
      trayAvailable_(trayAvailable) {
    host_ = std::make_shared<Host>(*this);
    bridge_ = std::make_unique<ActionBridge>(model_, host_);

    // The panel's password questions go through askPassword, so a worker that needs one is
    // answered on this thread instead of opening a window itself.
    panel_ =
        new Panel(model_, runner_, [this](const std::string& ssid) { return askPassword(ssid); });
    root_ = new PanelRoot(panel_);
    root_->setWindowTitle("Carrowen");
    root_->setWindowIcon(TrayIcons::application());
    // Under the tray icon the panel closes as soon as the user clicks elsewhere; without a
    // tray it is the application's window.
    root_->setWindowFlags(trayAvailable_ ? Qt::Popup : Qt::Window);
    connect(panel_, &Panel::demoRequested, this, &TrayApplication::startDemo);
    connect(root_, &PanelRoot::leaveDemoRequested, this, &TrayApplication::leaveDemo);
    // Must come after root_ exists: useDemoSession may call showDemoModel at once, which uses
    // root_; if that reaches updateTray, it returns early because tray_ is still null.
    useDemoSession(DemoSession::shared());
    connect(panel_, &Panel::urlRequested, this, &TrayApplication::openURL);
    connect(panel_, &Panel::signInPageRequested, this, &TrayApplication::openSignInPage);
    connect(panel_, &Panel::quitRequested, qApp, &QCoreApplication::quit);
    connect(panel_, &Panel::settingsRequested, this, [this] { showSettings(); });
    connect(panel_, &Panel::addRouterRequested, this, [this] { showSettings(true); });

    watcher_ = new ModelWatcher(model_, this);
    hotelLoginWatcher_ =
        new HotelLoginWatcher(model_, runner_, post_, HotelLoginWatcher::Timing{}, this);
    // The demo's hotel is watched by the demo itself; the real one waits while it runs.
    connect(this, &TrayApplication::demoActiveChanged, hotelLoginWatcher_,
            &HotelLoginWatcher::setDemoActive);
    connect(watcher_, &ModelWatcher::changed, this, &TrayApplication::updateTray);

    if (trayAvailable_) {
        tray_ = new QSystemTrayIcon(this);
        auto* menu = new QMenu(panel_);
        menu->addAction(q(L("Apri Carrowen", "Open Carrowen")), this, &TrayApplication::showPanel);
        menu->addAction(q(L("Esci da Carrowen", "Quit Carrowen")), qApp, &QCoreApplication::quit);
        tray_->setContextMenu(menu);
        connect(tray_, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    // A click or a double click toggles the panel; any other activation reason is
                    // left alone here.
                    if (reason == QSystemTrayIcon::Trigger ||
                        reason == QSystemTrayIcon::DoubleClick) {
                        if (root_->isVisible()) {
                            root_->hide();
                        } else {
                            showPanel();
                        }
                    }
                });
    }
    updateTray();
    if (tray_ != nullptr) {
        tray_->show();
    }
}

// Order matters: closing_ is set first so askPassword and showDemoModel stop acting, then the
// sources of new work go, then running work is cancelled and drained, and only then are windows
// deleted.
TrayApplication::~TrayApplication() {
    closing_ = true;
    // No new work or question from these while the workers end.
    delete autoHandoff_;
    delete hotelLoginWatcher_;
    demo_->removeObserver(demoObserver_);
    // Cancelling both handoffs lets a worker busy in one return, so the wait below can end.
    model_->cancelHandOff();
    if (demoModel_) {
        demoModel_->cancelHandOff();
    }
    // Refreshes and checks still waiting on a router or the network end now too.
    runner_.cancelAll();
    // A worker may be waiting for a question on this thread: keep answering until all ended.
    while (!runner_.waitForDone(50)) {
        // Runs queued calls, among them the blocking password requests from askPassword, which now
        // return nullopt because closing_ is set; without this a worker blocked on its question
        // and this wait would each hold the other forever.
        QCoreApplication::processEvents();
    }
    delete tray_;
    tray_ = nullptr;
    // settings_ and the sign-in window are created with no parent given and may still be null,
    // which delete accepts; a QPointer whose window is already gone reads as null.
    delete settings_;
    delete demoSignIn_;
    delete root_;
}

// Must run before start(), which starts the automatic handoff only if one was made here; its
// questions reach this thread through askPassword and its notices go through post_.
void TrayApplication::watchWiFi(std::shared_ptr<NetworkManagerWiFi> wifi) {
    AutoHandoff::Host host;
    host.askPassword = [this](const std::string& ssid) { return askPassword(ssid); };
    host.announce = post_;
    autoHandoff_ = new AutoHandoff(model_, std::move(wifi), runner_, std::move(host), this);
}

void TrayApplication::start() {
    if (autoHandoff_ != nullptr) {
        autoHandoff_->start();
    }
    hotelLoginWatcher_->start();
    if (!trayAvailable_) {
        showPanel();
        auto preferences = model_->store()->defaults();
        if (!preferences->boolean(trayHintKey)) {
            post_({L("Carrowen è aperto in una finestra", "Carrowen is open in a window"),
                   L("Questa scrivania non mostra icone nell'area di notifica. Per l'icona di "
                     "Carrowen, attiva un'estensione AppIndicator (su GNOME: "
                     "gnome-shell-extension-appindicator) e riavvia Carrowen.",
                     "This desktop shows no tray icons. For Carrowen's icon, enable an "
                     "AppIndicator extension (on GNOME: gnome-shell-extension-appindicator) "
                     "and start Carrowen again."),
                   std::nullopt});
            // The flag is written on a worker like other store work; once it is set, later starts
            // skip the hint.
            runner_.run([preferences] { preferences->setBool(trayHintKey, true); });
        }
    }
    // Captures copies of the model, post_ and the tray flag rather than this; the order is the
    // laptop's network, then the router, then the internet check at the model's current time.
    runner_.run([model = model_, post = post_, tray = trayAvailable_] {
        model->refreshNetwork();
        model->refreshRouter();
        model->checkInternet(model->now());
        // The note says where the icon is: it is of no use where there is none.
        if (model->needsSetup() && tray) {
            post(Announcement::inTheMenuBar());
        }
    });
}

void TrayApplication::activate() {
    showPanel();
}

void TrayApplication::openLinks(const QStringList& links) {
    for (const auto& link : links) {
        bridge_->open(link.toStdString());
    }
}

// Only three names map to an action: "vpn-on" gives CarrowenAction::vpnOn, while any other name,
// the empty one included, just opens the panel.
void TrayApplication::activateAction(const QString& name) {
    std::optional<CarrowenAction> action;
    if (name == "hand-over") {
        action = CarrowenAction::handOff;
    } else if (name == "vpn-on") {
        action = CarrowenAction::vpnOn;
    } else if (name == "vpn-off") {
        action = CarrowenAction::vpnOff;
    }
    if (!action) {
        showPanel();
        return;
    }
    // Recorded for other programs of the desktop, then carried out.
    runner_.run([action = *action] {
        const auto suite = WidgetSnapshot::openSuite();
        WidgetSnapshot::requestAction(action, suite.get());
    });
    PendingAction::shared().setValue(*action);
    bridge_->perform(*action);
}

void TrayApplication::showPanel() {
    root_->adjustSize();
    if (trayAvailable_) {
        const QPoint pointer = QCursor::pos();
        // Placed on the screen under the pointer, else the primary one; with no screen at all an
        // empty rectangle goes to PanelPlacement. Without a tray the window keeps its position.
        QScreen* screen = QGuiApplication::screenAt(pointer);
        if (screen == nullptr) {
            screen = QGuiApplication::primaryScreen();
        }
        const QRect free = screen != nullptr ? screen->availableGeometry() : QRect();
        root_->move(PanelPlacement::place(root_->sizeHint(), tray_->geometry(), pointer, free));
    }
    root_->show();
    root_->raise();
    root_->activateWindow();
}

void TrayApplication::showSettings(bool addingRouter) {
    // Built on the first request and kept; later calls only show and raise it. Launch-at-login is
    // given this executable's path as its command.
    if (settings_ == nullptr) {
        auto launchAtLogin = std::make_shared<LaunchAtLogin>(
            LaunchAtLogin::defaultConfigHome(),
            std::vector<std::string>{QCoreApplication::applicationFilePath().toStdString()});
        settings_ = new SettingsWindow(model_, runner_, std::move(launchAtLogin));
        connect(settings_, &SettingsWindow::urlRequested, this, &TrayApplication::openURL);
        connect(settings_, &SettingsWindow::menuBarStatusChanged, this,
                &TrayApplication::updateTray);
    }
    if (trayAvailable_) {
        // Under a tray the panel is a popup and is hidden first; as a plain window it stays open
        // beside the settings.
        root_->hide();
    }
    settings_->show();
    if (addingRouter) {
        settings_->startNewRouter();
    }
    settings_->raise();
    settings_->activateWindow();
}

void TrayApplication::openURL(const QString& url) {
    QDesktopServices::openUrl(QUrl(url));
}

void TrayApplication::openSignInPage() {
    // Uses the shown model, so during a demo the demo's hotel page opens rather than the real one.
    const std::string url = shownModel()->hotelLoginURL();
    // The demo's hotel is not on the internet: its page opens in a window of our own.
    if (url == DemoPortal::url) {
        openDemoSignInPage();
    } else {
        openURL(q(url));
    }
    hotelLoginWatcher_->watchClosely();
}

// On the interface thread the question is asked directly; from a worker it runs here through a
// BlockingQueuedConnection, which holds the worker until the window is answered, so capturing ssid
// and answer by reference is sound. A blocking queued call to one's own thread would never return,
// hence the separate branch. While closing_ is set the answer is nullopt.
std::optional<std::string> TrayApplication::askPassword(const std::string& ssid) {
    if (QThread::currentThread() == thread()) {
        return closing_ ? std::nullopt : Questions::askPassword(ssid);
    }
    std::optional<std::string> answer;
    QMetaObject::invokeMethod(
        this,
        [this, &ssid, &answer] {
            if (!closing_) {
                answer = Questions::askPassword(ssid);
            }
        },
        Qt::BlockingQueuedConnection);
    return answer;
}

QWidget* TrayApplication::panelWindow() const {
    return root_;
}

bool TrayApplication::statusTextEnabled() const {
    return TrayStatus::textShown(*model_->store()->defaults());
}

void TrayApplication::updateTray() {
    if (tray_ == nullptr) {
        return;
    }
    // Uses the shown model, so a running demo drives the icon. Example tooltip: "Carrowen ·
    // HotelNet · VPN" over the status line; without a title, or with the text turned off, only
    // "Carrowen" and the status line.
    const auto model = shownModel();
    const ModelState state = model->state();
    tray_->setIcon(TrayIcons::forPhase(state.phase.kind()));
    QString tip = "Carrowen";
    if (const auto title = TrayStatus::title(state); title && statusTextEnabled()) {
        tip += " · " + q(*title);
    }
    tip += "\n" + q(PanelTexts::statusLine(state, model->now()));
    tray_->setToolTip(tip);
}

// The old session's observer is removed first, so only one session calls back into this object at
// a time.
void TrayApplication::useDemoSession(DemoSession& session) {
    if (demo_ != nullptr) {
        demo_->removeObserver(demoObserver_);
    }
    demo_ = &session;
    // Demos start and end on this thread (the panel's buttons); should another thread do it,
    // the switch still happens here.
    demoObserver_ = demo_->addObserver([this] {
        if (QThread::currentThread() == thread()) {
            showDemoModel();
        } else {
            QMetaObject::invokeMethod(this, &TrayApplication::showDemoModel, Qt::QueuedConnection);
        }
    });
    showDemoModel();
}

void TrayApplication::startDemo() {
    demo_->start();
}

void TrayApplication::leaveDemo() {
    if (demoModel_) {
        demoModel_->cancelHandOff();
    }
    demo_->stop();
}

bool TrayApplication::demoActive() const {
    return demoModel_ != nullptr;
}

std::shared_ptr<CarrowenModel> TrayApplication::shownModel() const {
    return demoModel_ ? demoModel_ : model_;
}

Panel* TrayApplication::demoPanel() const {
    return root_->demoPanel();
}

QWidget* TrayApplication::demoSignInWindow() const {
    return demoSignIn_;
}

void TrayApplication::showDemoModel() {
    // Repeated notifications for the model already shown, and any during teardown, do nothing.
    auto model = demo_->model();
    if (model == demoModel_ || closing_) {
        return;
    }
    // The old demo's watcher, handoff and sign-in window are let go before the new model is taken,
    // so none stays tied to the demo being left.
    delete demoWatcher_;
    demoWatcher_ = nullptr;
    if (demoModel_) {
        // A handoff of the demo that was left ends now; its worker lets go of the model.
        demoModel_->cancelHandOff();
    }
    if (demoSignIn_) {
        demoSignIn_->close();
    }
    demoModel_ = std::move(model);

    Panel* demoPanel = nullptr;
    // A new demo gets its own panel wired like the application's, except that demoRequested is not
    // connected.
    if (demoModel_) {
        demoPanel = new Panel(demoModel_, runner_,
                              [this](const std::string& ssid) { return askPassword(ssid); });
        connect(demoPanel, &Panel::urlRequested, this, &TrayApplication::openURL);
        connect(demoPanel, &Panel::signInPageRequested, this, &TrayApplication::openSignInPage);
        connect(demoPanel, &Panel::quitRequested, qApp, &QCoreApplication::quit);
        // The demo has no settings of its own: these open the application's, where the
        // user's real router is set up.
        connect(demoPanel, &Panel::settingsRequested, this, [this] { showSettings(); });
        connect(demoPanel, &Panel::addRouterRequested, this, [this] { showSettings(true); });
        // A separate watcher makes the demo's changes redraw the icon; it is deleted on the next
        // switch.
        demoWatcher_ = new ModelWatcher(demoModel_, this);
        connect(demoWatcher_, &ModelWatcher::changed, this, &TrayApplication::updateTray);
        // The demo starts like the application does: it looks at the laptop, the router and
        // the internet.
        runner_.run([model = demoModel_] {
            model->refreshNetwork();
            model->refreshRouter();
            model->checkInternet(model->now());
        });
    }
    root_->showDemo(demoPanel);
    if (root_->isVisible()) {
        showPanel();
    }
    updateTray();
    emit demoActiveChanged(demoModel_ != nullptr);
}

void TrayApplication::openDemoSignInPage() {
    // Made once and reused; demoSignIn_ is a QPointer, so once its window is destroyed it reads as
    // null and the next call makes a fresh one.
    if (!demoSignIn_) {
        demoSignIn_ = new DemoSignInWindow(demo_->portal());
        demoSignIn_->setWindowIcon(TrayIcons::application());
        connect(demoSignIn_, &DemoSignInWindow::signedIn, this, [this] {
            // The hotel lets the guest through: the panel learns it from a fresh check.
            if (auto model = demoModel_) {
                runner_.run([model] { model->checkInternet(model->now()); });
            }
        });
    }
    demoSignIn_->present();
}

} // namespace carrowen
