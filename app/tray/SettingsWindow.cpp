// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/tray/SettingsWindow.h"

#include "app/platform/LaunchAtLogin.h"
#include "app/tray/BackgroundRunner.h"
#include "app/tray/ModelWatcher.h"
#include "app/tray/SettingsTexts.h"
#include "app/tray/TrayIcons.h"
#include "app/tray/TrayStatus.h"
#include "core/records/AppLanguage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace carrowen {

namespace {

// Converts as UTF-8, which is how the window's texts, accented Italian ones included, reach Qt.
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// Help text under a control: wrapped, and at nine tenths of the inherited point size, so a
// 13-point font becomes 11.7.
QLabel* explanation(QWidget* parent, const char* name, const std::string& text) {
    auto* label = new QLabel(q(text), parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    label->setFont(font);
    return label;
}

// Like the other builders here, names the widget so it can be found with findChild; the Qt parent
// owns and deletes it.
QLineEdit* field(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QPushButton* button(QWidget* parent, const char* name, const std::string& text) {
    auto* pushButton = new QPushButton(q(text), parent);
    pushButton->setObjectName(name);
    return pushButton;
}

QGroupBox* section(QWidget* parent, const char* name, const std::string& title) {
    auto* box = new QGroupBox(q(title), parent);
    box->setObjectName(name);
    return box;
}

} // namespace

// Saves may overlap on the workers; the one asked for last is the one the model keeps.
struct SettingsWindow::SaveOrder {
    // Held across the comparison and the model write, so no two workers interleave between
    // deciding and applying.
    std::mutex mutex;
    std::uint64_t issued = 0; // on the interface thread
    // Number of the newest save a worker has written; it only grows, so an older save arriving
    // later is dropped.
    std::uint64_t applied = 0;
};

// The draft is a fresh router only until the first redraw replaces it with the model's active one;
// the widgets are built before that redraw because redraw writes into them.
SettingsWindow::SettingsWindow(std::shared_ptr<CarrowenModel> model, BackgroundRunner& runner,
                               std::shared_ptr<LaunchAtLogin> launchAtLogin, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), runner_(runner),
      launchAtLogin_(std::move(launchAtLogin)), saveOrder_(std::make_shared<SaveOrder>()),
      draft_(RouterSettings::fresh()) {
    setObjectName("settings");
    setWindowTitle(q(L("Impostazioni di Carrowen", "Carrowen settings")));
    setWindowIcon(TrayIcons::application());
    // Model changes reach the window through the watcher's changed signal, which triggers redraw.
    watcher_ = new ModelWatcher(model_, this);
    connect(watcher_, &ModelWatcher::changed, this, &SettingsWindow::redraw);
    build();
    redraw();
}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::build() {
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("sections");
    // The sections widget is resized with the viewport, so its width follows the window.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* sections = new QWidget(scroll);
    auto* layout = new QVBoxLayout(sections);
    layout->addWidget(buildRouters());
    layout->addWidget(buildRouterSignIn());
    layout->addWidget(buildRouterWiFi());
    layout->addWidget(buildBehaviour());
    layout->addWidget(buildIgnored());
    layout->addStretch();
    scroll->setWidget(sections);
    // The sections scroll up and down only: the window is as wide as their longest line.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Sum of the sections' widest need and the vertical bar, e.g. 500 + 15 = 515 pixels, so the
    // bar does not sit over content.
    scroll->setMinimumWidth(sections->minimumSizeHint().width() +
                            scroll->verticalScrollBar()->sizeHint().width());
    outer->addWidget(scroll, 1);
    outer->addWidget(buildFooter());
    // At least 560 by 720 to start, wider when the layout's minimum, footer included, asks for
    // more.
    resize(std::max(560, minimumSizeHint().width()), 720);
}

QWidget* SettingsWindow::buildRouters() {
    auto* box = new QFrame(this);
    box->setObjectName("routers");
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    routersTitle_ = new QLabel(box);
    routersTitle_->setObjectName("routersTitle");
    QFont font = routersTitle_->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    routersTitle_->setFont(font);
    layout->addWidget(routersTitle_);
    layout->addWidget(explanation(
        box, "routersInfo",
        L("Il router di viaggio, quello di casa, quello dell'ufficio: ognuno con le sue reti "
          "salvate. Lo cambi dal menu in alto nel pannello di Carrowen.",
          "Your travel router, the one at home, the one at the office: each with its own saved "
          "networks. Switch from the menu at the top of Carrowen's panel.")));

    auto* row = new QHBoxLayout;
    routerPicker_ = new QComboBox(box);
    routerPicker_->setObjectName("routerPicker");
    // activated fires only on a user's choice, not on rebuildRouterPicker's setCurrentIndex, so
    // rebuilding never switches routers; the id comes from the item data, and choosing the already
    // active router does nothing.
    connect(routerPicker_, &QComboBox::activated, this, [this](int index) {
        const auto id = routerPicker_->itemData(index).toString().toStdString();
        if (id != listedActive_) {
            switchTo(id);
        }
    });
    row->addWidget(routerPicker_, 1);
    addRouter_ = button(box, "addRouter", L("Aggiungi un router", "Add a router"));
    connect(addRouter_, &QPushButton::clicked, this, &SettingsWindow::startNewRouter);
    row->addWidget(addRouter_);
    cancelNew_ = button(box, "cancelNew", L("Annulla", "Cancel"));
    connect(cancelNew_, &QPushButton::clicked, this, &SettingsWindow::cancelNewRouter);
    row->addWidget(cancelNew_);
    deleteRouter_ = button(box, "deleteRouter", L("Elimina", "Delete"));
    connect(deleteRouter_, &QPushButton::clicked, this, &SettingsWindow::askToDelete);
    row->addWidget(deleteRouter_);
    layout->addLayout(row);

    // Shown by redraw only while confirmingDelete_ is set and no router is being added.
    deleteConfirmation_ = new QFrame(box);
    deleteConfirmation_->setObjectName("deleteConfirmation");
    deleteConfirmation_->setFrameShape(QFrame::StyledPanel);
    auto* confirmation = new QVBoxLayout(deleteConfirmation_);
    auto* confirmationText = new QLabel(
        q(L("Spariscono da questo Mac le sue password e le reti salvate che ricordava. Il router "
            "non cambia.",
            "Its passwords and the saved networks it remembered are removed from this Mac. The "
            "router doesn't change.")),
        deleteConfirmation_);
    confirmationText->setObjectName("deleteText");
    confirmationText->setWordWrap(true);
    confirmation->addWidget(confirmationText);
    auto* confirmationButtons = new QHBoxLayout;
    confirmationButtons->addStretch();
    auto* keep = button(deleteConfirmation_, "keepRouter", L("Annulla", "Cancel"));
    // Cancel only leaves confirmation mode; redraw hides the frame and enables Delete again.
    connect(keep, &QPushButton::clicked, this, [this] {
        confirmingDelete_ = false;
        redraw();
    });
    auto* confirm = button(deleteConfirmation_, "confirmDelete", L("Elimina", "Delete"));
    connect(confirm, &QPushButton::clicked, this, &SettingsWindow::confirmDelete);
    confirmationButtons->addWidget(keep);
    confirmationButtons->addWidget(confirm);
    confirmation->addLayout(confirmationButtons);
    layout->addWidget(deleteConfirmation_);
    return box;
}

QWidget* SettingsWindow::buildRouterSignIn() {
    auto* box = section(this, "routerSignIn", L("Accesso al router", "Router sign-in"));
    signInForm_ = new QFormLayout(box);

    family_ = new QComboBox(box);
    family_->setObjectName("family");
    // Items follow RouterKinds::allCases, so a row index maps back through allCases.at; showDraft
    // goes the other way with the kind's enum value, which matches only while the two orders
    // agree.
    for (const RouterKind kind : RouterKinds::allCases) {
        family_->addItem(q(SettingsTexts::familyLabel(kind)),
                         QString::fromUtf8(RouterKinds::rawValue(kind)));
    }
    connect(family_, &QComboBox::activated, this, [this](int index) {
        // Only the draft changes; the fields are refilled so the placeholder address, footer and
        // user row match the new family.
        draft_.switchKind(RouterKinds::allCases.at(static_cast<std::size_t>(index)));
        showDraft();
    });
    signInForm_->addRow(q(L("Tipo di router", "Router family")), family_);
    // Empty until showDraft writes the chosen family's text.
    familyFooter_ = explanation(box, "familyFooter", {});
    signInForm_->addRow(familyFooter_);

    name_ = field(box, "name");
    // textEdited fires only on typing, not on showDraft's setText, so filling the fields never
    // writes back into the draft; each keystroke updates the draft at once.
    connect(name_, &QLineEdit::textEdited, this,
            [this](const QString& text) { draft_.name = text.toStdString(); });
    signInForm_->addRow(q(L("Nome", "Name")), name_);
    host_ = field(box, "host");
    connect(host_, &QLineEdit::textEdited, this,
            [this](const QString& text) { draft_.host = text.toStdString(); });
    signInForm_->addRow(q(L("Indirizzo", "Address")), host_);
    username_ = field(box, "username");
    connect(username_, &QLineEdit::textEdited, this,
            [this](const QString& text) { draft_.username = text.toStdString(); });
    signInForm_->addRow(q(L("Utente", "User")), username_);
    adminPassword_ = field(box, "adminPassword");
    adminPassword_->setEchoMode(QLineEdit::Password);
    connect(adminPassword_, &QLineEdit::textEdited, this,
            [this](const QString& text) { draft_.adminPassword = text.toStdString(); });
    signInForm_->addRow(q(L("Password di amministrazione", "Admin password")), adminPassword_);

    auto* openPanel =
        button(box, "openRouterPanel", L("Apri il pannello del router", "Open the router panel"));
    // Uses the draft as it stands, unsaved edits included.
    connect(openPanel, &QPushButton::clicked, this,
            [this] { emit urlRequested(q(draft_.adminURL())); });
    signInForm_->addRow(QString(), openPanel);
    return box;
}

QWidget* SettingsWindow::buildRouterWiFi() {
    auto* box = section(this, "routerWiFi", L("Wi-Fi del router", "Router's Wi-Fi"));
    auto* form = new QFormLayout(box);
    form->addRow(explanation(box, "routerWiFiInfo",
                             L("Carrowen collega il Mac a questo Wi-Fi per passare una rete al "
                               "router.",
                               "Carrowen joins the Mac to this Wi-Fi to hand a network to the "
                               "router.")));
    wifiSSID_ = field(box, "wifiSSID");
    connect(wifiSSID_, &QLineEdit::textEdited, this,
            [this](const QString& text) { draft_.wifiSSID = text.toStdString(); });
    form->addRow(q(L("Nome del Wi-Fi del router", "Router's Wi-Fi name")), wifiSSID_);
    wifiPassword_ = field(box, "wifiPassword");
    wifiPassword_->setEchoMode(QLineEdit::Password);
    connect(wifiPassword_, &QLineEdit::textEdited, this,
            [this](const QString& text) { draft_.wifiPassword = text.toStdString(); });
    form->addRow("Password", wifiPassword_);
    useCurrentNetwork_ = button(box, "useCurrentNetwork",
                                L("Usa la rete a cui è collegato ora questo computer",
                                  "Use the network this computer is on now"));
    connect(useCurrentNetwork_, &QPushButton::clicked, this,
            &SettingsWindow::fillRouterWiFiFromCurrent);
    form->addRow(QString(), useCurrentNetwork_);
    return box;
}

QWidget* SettingsWindow::buildBehaviour() {
    auto* box = section(this, "behaviour", L("Comportamento", "Behavior"));
    auto* form = new QFormLayout(box);

    autoMode_ = new QComboBox(box);
    autoMode_->setObjectName("autoMode");
    for (const AutoMode mode : AutoModes::allCases) {
        autoMode_->addItem(q(AutoModes::label(mode)));
    }
    // Same index mapping as the family picker, through AutoModes::allCases; the model changes on a
    // worker, and redraw sets the combo from state.autoMode when the model reports.
    connect(autoMode_, &QComboBox::activated, this, [this](int index) {
        const AutoMode mode = AutoModes::allCases.at(static_cast<std::size_t>(index));
        runner_.run([model = model_, mode] { model->setAutoMode(mode); });
    });
    form->addRow(q(L("Passaggio automatico", "Automatic handoff")), autoMode_);

    menuBarStatus_ = new QCheckBox(
        q(L("Rete del router nella barra dei menu", "Router's network in the menu bar")), box);
    menuBarStatus_->setObjectName("menuBarStatus");
    connect(menuBarStatus_, &QCheckBox::clicked, this, [this](bool shown) {
        // The preference is written on a worker, and the signal is posted through the reply
        // channel, so menuBarStatusChanged is emitted only after the write.
        runner_.run(
            [preferences = model_->store()->defaults(), shown, replies = replies_.sender(), this] {
                preferences->setBool(TrayStatus::textPreference, shown);
                replies.post([this, shown] { emit menuBarStatusChanged(shown); });
            });
    });
    form->addRow(menuBarStatus_);
    form->addRow(explanation(
        box, "menuBarStatusInfo",
        L("Mentre il Mac è sul Wi-Fi del router, la rete che il router sta usando compare "
          "accanto all'icona di Carrowen, con «VPN» quando la VPN è accesa.",
          "While the Mac is on the router's Wi-Fi, the network the router is using shows next "
          "to Carrowen's icon, with «VPN» while the VPN is on.")));

    launchAtLoginSwitch_ = new QCheckBox(
        q(L("Apri Carrowen all'accensione del Mac", "Open Carrowen when the Mac starts")), box);
    launchAtLoginSwitch_->setObjectName("launchAtLogin");
    connect(launchAtLoginSwitch_, &QCheckBox::clicked, this, [this](bool on) {
        // A failure is logged; the switch keeps the user's choice.
        runner_.run([launch = launchAtLogin_, on] { launch->set(on); });
    });
    form->addRow(launchAtLoginSwitch_);

    cloneMAC_ = new QCheckBox(
        q(L("Il router usa il MAC di questo Mac", "The router uses this Mac's MAC")), box);
    cloneMAC_->setObjectName("cloneMAC");
    // Unlike the draft, this setting takes effect without Save.
    connect(cloneMAC_, &QCheckBox::clicked, this, [this](bool on) {
        runner_.run([model = model_, on] { model->setCloneDeviceMAC(on); });
    });
    form->addRow(cloneMAC_);
    form->addRow(explanation(
        box, "cloneMACInfo",
        L("Per le reti d'albergo che accettano un solo dispositivo: accetti le condizioni sul Mac "
          "e il router si presenta con l'indirizzo del Mac (GL.iNet 4.6 o successivo, oppure "
          "OpenWrt).",
          "For hotel networks that accept a single device: accept the terms on the Mac and the "
          "router shows up with the Mac's address (GL.iNet 4.6 or later, or OpenWrt).")));
    return box;
}

QWidget* SettingsWindow::buildIgnored() {
    auto* box =
        section(this, "ignoredNetworks", L("Reti da non proporre", "Networks not to offer"));
    // Filled by rebuildIgnored, which redraw calls when the ignored list changes.
    ignoredRows_ = new QVBoxLayout(box);
    return box;
}

QWidget* SettingsWindow::buildFooter() {
    auto* footer = new QWidget(this);
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(0, 0, 0, 0);
    testOutcome_ = new QLabel(footer);
    testOutcome_->setObjectName("testOutcome");
    testOutcome_->setWordWrap(true);
    layout->addWidget(testOutcome_, 1);
    testButton_ =
        button(footer, "testConnection", L("Prova la connessione", "Test the connection"));
    connect(testButton_, &QPushButton::clicked, this, &SettingsWindow::test);
    layout->addWidget(testButton_);
    saveButton_ = button(footer, "save", L("Salva", "Save"));
    saveButton_->setDefault(true);
    connect(saveButton_, &QPushButton::clicked, this, &SettingsWindow::save);
    layout->addWidget(saveButton_);
    return footer;
}

void SettingsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shows sent by the window system, such as un-minimizing, leave everything as it is; only the
    // application's own show() reloads.
    if (event->spontaneous()) {
        return;
    }
    // Opening the window starts from what is stored; a router being added stays.
    if (!isNew_) {
        draft_ = model_->settings();
        followed_ = draft_;
        confirmingDelete_ = false;
        showDraft();
    }
    // These two settings are not part of the model's state, so they are read afresh on each show
    // rather than in redraw.
    menuBarStatus_->setChecked(TrayStatus::textShown(*model_->store()->defaults()));
    launchAtLoginSwitch_->setChecked(launchAtLogin_->isEnabled());
    redraw();
}

void SettingsWindow::redraw() {
    const ModelState state = model_->state();
    // Runs only when the model's active router differs from the one last followed, or nothing was
    // followed yet.
    if (!followed_ || state.settings != *followed_) {
        const bool edited = followed_ && draft_ != *followed_;
        // The draft takes the model's router unless a router is being added, or the user has edits
        // and the model still holds the same router. E.g. typing a name and then a background
        // change to that router keeps the typing; a switch to another id replaces the draft, edits
        // and all.
        if (!isNew_ && (!edited || state.settings.id != draft_.id)) {
            draft_ = state.settings;
            confirmingDelete_ = false;
            showDraft();
        }
        // Followed moves on even when edits were kept, so the next redraw does not see the same
        // change again.
        followed_ = state.settings;
    }

    // The picker is rebuilt only when the list or the active id changed, so an unchanged redraw
    // leaves it untouched.
    if (state.routers != listedRouters_ || state.settings.id != listedActive_) {
        rebuildRouterPicker(state);
    }
    routersTitle_->setText(isNew_ ? q(L("Nuovo router", "New router")) : q(L("Router", "Routers")));
    // No switching while adding or while the model reports it is working.
    routerPicker_->setEnabled(!isNew_ && !state.isWorking);
    addRouter_->setVisible(!isNew_);
    cancelNew_->setVisible(isNew_);
    deleteRouter_->setVisible(!isNew_);
    // The application always keeps one router.
    deleteRouter_->setEnabled(state.routers.size() > 1 && !confirmingDelete_);
    // Hidden while adding even if a confirmation was pending.
    deleteConfirmation_->setVisible(confirmingDelete_ && !isNew_);

    autoMode_->setCurrentIndex(static_cast<int>(state.autoMode));
    cloneMAC_->setChecked(state.cloneDeviceMAC);
    // listedIgnored_ starts empty, so the first redraw always builds the rows; later ones rebuild
    // only when the list changed, since rebuilding deletes and recreates every row.
    if (!listedIgnored_ || state.ignoredSSIDs != *listedIgnored_) {
        rebuildIgnored(state);
    }

    // Each button stays disabled while its own request is on a worker, which holds back repeated
    // clicks; the methods also check the flags themselves.
    useCurrentNetwork_->setEnabled(!readingRouterWiFi_);
    testButton_->setEnabled(!testing_);
    saveButton_->setEnabled(!testing_);
}

void SettingsWindow::showDraft() {
    family_->setCurrentIndex(static_cast<int>(draft_.kind));
    familyFooter_->setText(q(SettingsTexts::settingsFooter(draft_.kind)));
    name_->setText(q(draft_.name));
    host_->setText(q(draft_.host));
    host_->setPlaceholderText(QString::fromUtf8(RouterKinds::defaultHost(draft_.kind)));
    username_->setText(q(draft_.username));
    // The user row is hidden for families without a configurable user; its text is still set.
    signInForm_->setRowVisible(username_, RouterKinds::hasConfigurableUsername(draft_.kind));
    adminPassword_->setText(q(draft_.adminPassword));
    wifiSSID_->setText(q(draft_.wifiSSID));
    wifiPassword_->setText(q(draft_.wifiPassword));
}

void SettingsWindow::showTestResult() {
    if (!testResult_) {
        testOutcome_->clear();
        return;
    }
    testOutcome_->setText(q(SettingsTexts::testOutcome(*testResult_)));
    // Red text for a failure; an empty style sheet clears it after a success.
    testOutcome_->setStyleSheet(testResult_->ok() ? QString() : QString("color: #b3261e;"));
}

void SettingsWindow::rebuildRouterPicker(const ModelState& state) {
    listedRouters_ = state.routers;
    listedActive_ = state.settings.id;
    routerPicker_->clear();
    for (const auto& router : state.routers) {
        // Rows carry the router id as item data, which the activated handler reads back.
        routerPicker_->addItem(q(router.displayName()), q(router.id));
        if (router.id == state.settings.id) {
            routerPicker_->setCurrentIndex(routerPicker_->count() - 1);
        }
    }
}

void SettingsWindow::rebuildIgnored(const ModelState& state) {
    listedIgnored_ = state.ignoredSSIDs;
    // takeAt(0) returns null once the layout is empty, ending the loop; each row widget is deleted
    // with its layout item, and its Remove button and connection go with it.
    while (auto* item = ignoredRows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (state.ignoredSSIDs.empty()) {
        // Parented to the window; adding it to the layout reparents it into the section.
        auto* none = new QLabel(q(L("Ancora nessuna", "None yet")), this);
        none->setObjectName("ignoredNone");
        ignoredRows_->addWidget(none);
        return;
    }
    for (const auto& ssid : state.ignoredSSIDs) {
        auto* row = new QWidget(this);
        // Each row is named "ignored:" plus the network name, so rows can be found by name.
        row->setObjectName(q("ignored:" + ssid));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->addWidget(new QLabel(q(ssid), row), 1);
        auto* remove = button(row, "remove", L("Rimuovi", "Remove"));
        connect(remove, &QPushButton::clicked, this,
                [this, ssid] { runner_.run([model = model_, ssid] { model->unignore(ssid); }); });
        rowLayout->addWidget(remove);
        ignoredRows_->addWidget(row);
    }
}

void SettingsWindow::store(std::function<void(CarrowenModel&)> after) {
    // Tidied before anything else, so the fields, the worker's copy and the later comparison in
    // redraw all see the same trimmed values.
    draft_ = draft_.readyToSave();
    const bool adding = isNew_;
    // Adding mode ends here, before the worker runs, so redraw shows the picker and buttons again
    // at once and a second save goes to setSettings rather than addRouter.
    isNew_ = false;
    showDraft();
    redraw();
    // Numbers are issued in click order on the interface thread; the first save gets 1.
    const std::uint64_t number = ++saveOrder_->issued;
    // The lambda holds its own copy of the draft, so later edits in the window do not change what
    // is stored.
    runner_.run([model = model_, order = saveOrder_, draft = draft_, adding, number,
                 after = std::move(after)] {
        {
            std::lock_guard lock(order->mutex);
            // E.g. saves 1 and 2 run on two workers and 2 goes first: applied becomes 2, then save
            // 1 sees 1 ≤ 2 and writes nothing, so the model keeps the later draft.
            if (number > order->applied) {
                order->applied = number;
                if (adding) {
                    model->addRouter(draft);
                } else {
                    model->setSettings(draft);
                }
            }
        }
        // after runs outside the lock and also when the write was skipped, so a test still runs
        // against whatever the model now holds.
        after(*model);
    });
}

void SettingsWindow::save() {
    // Reads the network again after the write, on the same worker.
    store([](CarrowenModel& model) { model.refreshNetwork(); });
}

void SettingsWindow::test() {
    // A second click while a test runs is ignored; testing_ is cleared only when the result comes
    // back.
    if (testing_) {
        return;
    }
    testing_ = true;
    testResult_.reset();
    // Clears the previous outcome before the new attempt; store's redraw then disables Test and
    // Save.
    showTestResult();
    // On the worker: sign in, post the outcome to the window, then refresh the network; the
    // outcome is posted before refreshNetwork starts, so it does not wait for the refresh.
    store([replies = replies_.sender(), this](CarrowenModel& model) {
        auto outcome = model.testRouter();
        replies.post([this, outcome] {
            testResult_ = outcome;
            testing_ = false;
            showTestResult();
            redraw();
        });
        model.refreshNetwork();
    });
}

void SettingsWindow::fillRouterWiFiFromCurrent() {
    if (readingRouterWiFi_) {
        return;
    }
    readingRouterWiFi_ = true;
    redraw();
    runner_.run([platform = model_->platform(), replies = replies_.sender(), this] {
        std::optional<std::string> ssid;
        // Any exception from the platform leaves ssid empty, and the reply still runs so the
        // button comes back.
        try {
            if (auto network = platform->currentNetwork()) {
                ssid = network->ssid;
            }
        } catch (...) {
            // Nothing read, nothing changed.
        }
        replies.post([this, ssid] {
            // When no network is found the field and the draft keep their old value; the field is
            // set directly because setText does not fire textEdited.
            if (ssid) {
                draft_.wifiSSID = *ssid;
                wifiSSID_->setText(q(*ssid));
            }
            readingRouterWiFi_ = false;
            redraw();
        });
    });
}

void SettingsWindow::startNewRouter() {
    // The fresh draft survives showEvent and model redraws until Save or Cancel, because both
    // check isNew_.
    draft_ = RouterSettings::fresh();
    isNew_ = true;
    confirmingDelete_ = false;
    testResult_.reset();
    showTestResult();
    showDraft();
    redraw();
}

void SettingsWindow::cancelNewRouter() {
    isNew_ = false;
    // Back to the model's active router; followed_ is reset too, so the next redraw sees nothing
    // new to reconcile.
    draft_ = model_->settings();
    followed_ = draft_;
    testResult_.reset();
    showTestResult();
    showDraft();
    redraw();
}

void SettingsWindow::switchTo(const std::string& id) {
    // Only asks the model; the draft and picker follow when the watcher reports the new active
    // router and redraw finds a different id.
    runner_.run([model = model_, id] { model->switchRouter(id); });
}

void SettingsWindow::askToDelete() {
    // Only opens the confirmation; redraw shows it and disables Delete meanwhile.
    confirmingDelete_ = true;
    redraw();
}

void SettingsWindow::confirmDelete() {
    confirmingDelete_ = false;
    redraw();
    // The id is read on the interface thread at the click, so the router deleted is the one shown,
    // even if the model switches before the worker runs.
    runner_.run([model = model_, id = model_->settings().id] { model->deleteRouter(id); });
}

} // namespace carrowen
