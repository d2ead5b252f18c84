#include "app/tray/TrayApplication.h"

#include "app/actions/ActionBridge.h"
#include "app/actions/PendingAction.h"
#include "app/actions/WidgetSnapshot.h"
#include "app/tray/AutoHandoff.h"
#include "app/tray/HotelLoginWatcher.h"
#include "app/tray/ModelWatcher.h"
#include "app/tray/Panel.h"
#include "app/tray/PanelPlacement.h"
#include "app/tray/PanelTexts.h"
#include "app/tray/Questions.h"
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
    // The settings window is not part of the application yet: the panel stands in for it.
    bool openSettings() override { return false; }
    void openURL(const std::string& url) override { application_.openURL(q(url)); }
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

TrayApplication::TrayApplication(std::shared_ptr<CarrowenModel> model, Post post,
                                 bool trayAvailable, QObject* parent)
    : QObject(parent), model_(std::move(model)), post_(std::move(post)),
      trayAvailable_(trayAvailable) {
    host_ = std::make_shared<Host>(*this);
    bridge_ = std::make_unique<ActionBridge>(model_, host_);

    panel_ =
        new Panel(model_, runner_, [this](const std::string& ssid) { return askPassword(ssid); });
    panel_->setWindowTitle("Carrowen");
    panel_->setWindowIcon(TrayIcons::application());
    // Under the tray icon the panel closes as soon as the user clicks elsewhere; without a
    // tray it is the application's window.
    panel_->setWindowFlags(trayAvailable_ ? Qt::Popup : Qt::Window);
    connect(panel_, &Panel::urlRequested, this, &TrayApplication::openURL);
    connect(panel_, &Panel::signInPageRequested, this, &TrayApplication::openSignInPage);
    connect(panel_, &Panel::quitRequested, qApp, &QCoreApplication::quit);

    watcher_ = new ModelWatcher(model_, this);
    hotelLoginWatcher_ =
        new HotelLoginWatcher(model_, runner_, post_, HotelLoginWatcher::Timing{}, this);
    connect(watcher_, &ModelWatcher::changed, this, &TrayApplication::updateTray);

    if (trayAvailable_) {
        tray_ = new QSystemTrayIcon(this);
        auto* menu = new QMenu(panel_);
        menu->addAction(q(L("Apri Carrowen", "Open Carrowen")), this, &TrayApplication::showPanel);
        menu->addAction(q(L("Esci da Carrowen", "Quit Carrowen")), qApp, &QCoreApplication::quit);
        tray_->setContextMenu(menu);
        connect(tray_, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger ||
                        reason == QSystemTrayIcon::DoubleClick) {
                        if (panel_->isVisible()) {
                            panel_->hide();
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

TrayApplication::~TrayApplication() {
    closing_ = true;
    // No new work or question from these while the workers end.
    delete autoHandoff_;
    delete hotelLoginWatcher_;
    model_->cancelHandOff();
    // A worker may be waiting for a question on this thread: keep answering until all ended.
    while (!runner_.waitForDone(50)) {
        QCoreApplication::processEvents();
    }
    delete tray_;
    tray_ = nullptr;
    delete panel_;
}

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
            runner_.run([preferences] { preferences->setBool(trayHintKey, true); });
        }
    }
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
    panel_->adjustSize();
    if (trayAvailable_) {
        const QPoint pointer = QCursor::pos();
        QScreen* screen = QGuiApplication::screenAt(pointer);
        if (screen == nullptr) {
            screen = QGuiApplication::primaryScreen();
        }
        const QRect free = screen != nullptr ? screen->availableGeometry() : QRect();
        panel_->move(PanelPlacement::place(panel_->sizeHint(), tray_->geometry(), pointer, free));
    }
    panel_->show();
    panel_->raise();
    panel_->activateWindow();
}

void TrayApplication::openURL(const QString& url) {
    QDesktopServices::openUrl(QUrl(url));
}

void TrayApplication::openSignInPage() {
    openURL(q(model_->hotelLoginURL()));
    hotelLoginWatcher_->watchClosely();
}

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
    return panel_;
}

bool TrayApplication::statusTextEnabled() const {
    const auto value = model_->store()->defaults()->value(statusTextKey);
    const bool* enabled = value ? std::get_if<bool>(&*value) : nullptr;
    return enabled == nullptr || *enabled;
}

void TrayApplication::updateTray() {
    if (tray_ == nullptr) {
        return;
    }
    const ModelState state = model_->state();
    tray_->setIcon(TrayIcons::forPhase(state.phase.kind()));
    QString tip = "Carrowen";
    if (const auto title = TrayStatus::title(state); title && statusTextEnabled()) {
        tip += " · " + q(*title);
    }
    tip += "\n" + q(PanelTexts::statusLine(state, model_->now()));
    tray_->setToolTip(tip);
}

} // namespace carrowen
