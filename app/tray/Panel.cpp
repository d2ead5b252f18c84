// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/tray/Panel.h"

#include "app/tray/BackgroundRunner.h"
#include "app/tray/ModelWatcher.h"
#include "app/tray/PanelTexts.h"
#include "core/presentation/HotelLoginText.h"
#include "core/presentation/PanelText.h"
#include "core/records/AppLanguage.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace carrowen {

namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

QLabel* wrappingLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

QLabel* heading(QWidget* parent, const std::string& text) {
    auto* label = new QLabel(q(text), parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// A named, framed section of the panel; the frame's name lets the card be found as a whole.
QFrame* card(QWidget* parent, const char* name) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

} // namespace

Panel::Panel(std::shared_ptr<CarrowenModel> model, BackgroundRunner& runner, PasswordPrompt prompt,
             QWidget* parent)
    : QWidget(parent), model_(std::move(model)), runner_(runner), prompt_(std::move(prompt)) {
    setObjectName("panel");
    // The watcher is a child of the panel and dies with it. Its changed signal arrives on the
    // interface thread, one for a burst of model changes, and each one triggers a full redraw.
    watcher_ = new ModelWatcher(model_, this);
    connect(watcher_, &ModelWatcher::changed, this, &Panel::redraw);
    // The widgets must exist before redraw(), which uses every widget pointer that build() sets.
    build();
    redraw();
}

Panel::~Panel() = default;

// Every model operation runs on a worker with its own shared_ptr to the model; the panel sees the
// outcome only through the model's change, the watcher and redraw().
void Panel::run(std::function<void(CarrowenModel&)> operation) {
    runner_.run([model = model_, operation = std::move(operation)] { operation(*model); });
}

void Panel::handOff(std::optional<std::string> password) {
    // The prompt is copied into the work, so the worker calls it while the handoff runs.
    run([password, prompt = prompt_](CarrowenModel& model) { model.handOff(password, prompt); });
}

void Panel::build() {
    auto* layout = new QVBoxLayout(this);

    // 1. Header: the router picker and the other actions.
    auto* header = new QHBoxLayout;
    routerButton_ = new QToolButton(this);
    routerButton_->setObjectName("routerPicker");
    routerButton_->setToolTip(q(L("Apre l'elenco dei router", "Opens the list of routers")));
    // With an instant popup a click opens the router list at once instead of needing the arrow.
    routerButton_->setPopupMode(QToolButton::InstantPopup);
    routerButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    routerMenu_ = new QMenu(routerButton_);
    routerMenu_->setObjectName("routerMenu");
    routerButton_->setMenu(routerMenu_);
    // A stretch of 1 gives the picker the spare width of the header, leaving the other button at
    // its natural size.
    header->addWidget(routerButton_, 1);

    auto* more = new QToolButton(this);
    more->setObjectName("moreActions");
    more->setText(q(L("Altre azioni", "More actions")));
    more->setToolTip(more->text());
    more->setPopupMode(QToolButton::InstantPopup);
    auto* moreMenu = new QMenu(more);
    moreMenu->setObjectName("moreMenu");
    // The refresh runs on a worker; the panel changes only when the model reports the new state.
    moreMenu->addAction(q(L("Aggiorna", "Refresh")), this,
                        [this] { run([](CarrowenModel& model) { model.refresh(); }); });
    moreMenu->addAction(q(L("Apri il pannello del router", "Open the router panel")), this,
                        [this] { emit urlRequested(q(model_->settings().adminURL())); });
    moreMenu->addAction(q(L("Impostazioni", "Settings")), this, &Panel::settingsRequested);
    moreMenu->addAction(q(L("Esci da Carrowen", "Quit Carrowen")), this, &Panel::quitRequested);
    more->setMenu(moreMenu);
    header->addWidget(more);
    layout->addLayout(header);

    // 2. The router's status line.
    statusLine_ = wrappingLabel(this, "statusLine");
    layout->addWidget(statusLine_);

    // 3. The network card.
    auto* network = card(this, "networkCard");
    auto* networkLayout = new QVBoxLayout(network);
    networkLine_ = wrappingLabel(network, "networkLine");
    routerLine_ = wrappingLabel(network, "routerLine");
    handOffButton_ = new QPushButton(network);
    handOffButton_->setObjectName("handOff");
    // The handoff starts without a password; the panel's prompt goes with it for the model to use.
    connect(handOffButton_, &QPushButton::clicked, this, [this] { handOff(std::nullopt); });
    progress_ = wrappingLabel(network, "progress");
    stepText_ = wrappingLabel(network, "stepText");
    networkLayout->addWidget(networkLine_);
    networkLayout->addWidget(routerLine_);
    networkLayout->addWidget(handOffButton_);
    networkLayout->addWidget(progress_);
    networkLayout->addWidget(stepText_);

    outcome_ = new QFrame(network);
    outcome_->setObjectName("outcome");
    auto* outcomeLayout = new QVBoxLayout(outcome_);
    outcomeLayout->setContentsMargins(0, 0, 0, 0);
    // The title starts empty; redraw() fills it in from the finished phase.
    outcomeTitle_ = heading(outcome_, {});
    outcomeTitle_->setObjectName("outcomeTitle");
    outcomeMessage_ = wrappingLabel(outcome_, "outcomeMessage");
    auto* outcomeButtons = new QHBoxLayout;
    recoveryButton_ = new QPushButton(outcome_);
    recoveryButton_->setObjectName("recovery");
    connect(recoveryButton_, &QPushButton::clicked, this, &Panel::recover);
    auto* close = new QPushButton(q(L("Chiudi", "Close")), outcome_);
    close->setObjectName("dismiss");
    // Dismissing goes through the model: the outcome hides at the next redraw, once the phase is
    // no longer finished.
    connect(close, &QPushButton::clicked, this,
            [this] { run([](CarrowenModel& model) { model.dismissResult(); }); });
    outcomeButtons->addWidget(recoveryButton_);
    outcomeButtons->addStretch();
    outcomeButtons->addWidget(close);
    outcomeLayout->addWidget(outcomeTitle_);
    outcomeLayout->addWidget(outcomeMessage_);
    outcomeLayout->addLayout(outcomeButtons);
    networkLayout->addWidget(outcome_);
    layout->addWidget(network);

    // 4. Hotel sign-in.
    hotel_ = card(this, "hotelSignIn");
    auto* hotelLayout = new QVBoxLayout(hotel_);
    hotelLayout->addWidget(heading(hotel_, L("Accesso all'hotel", "Hotel sign-in")));
    hotelInfo_ = wrappingLabel(hotel_, "hotelInfo");
    hotelLayout->addWidget(hotelInfo_);
    auto* signIn =
        new QPushButton(q(L("Apri la pagina di accesso", "Open the sign-in page")), hotel_);
    signIn->setObjectName("openSignIn");
    connect(signIn, &QPushButton::clicked, this, &Panel::signInPageRequested);
    hotelLayout->addWidget(signIn);
    auto* reconnect = new QPushButton(
        q(L("Non compare? Ricollega il router", "Not showing? Reconnect the router")), hotel_);
    reconnect->setObjectName("reconnectHotel");
    reconnect->setFlat(true);
    connect(reconnect, &QPushButton::clicked, this,
            [this] { run([](CarrowenModel& model) { model.reconnectHotelNetwork(); }); });
    hotelLayout->addWidget(reconnect);
    layout->addWidget(hotel_);

    // 5. Saved networks.
    auto* saved = card(this, "savedNetworks");
    auto* savedLayout = new QVBoxLayout(saved);
    auto* savedHeading = heading(saved, L("Reti salvate", "Saved networks"));
    savedHeading->setToolTip(q(L("«Usa» riporta il router su una rete salvata, senza password. "
                                 "Per toglierne una, clic secondario e «Dimentica».",
                                 "«Use» switches the router back to a saved network, no password "
                                 "needed. To remove one, secondary-click and choose «Forget».")));
    saved->setToolTip(savedHeading->toolTip());
    savedLayout->addWidget(savedHeading);
    savedRows_ = new QVBoxLayout;
    savedLayout->addLayout(savedRows_);
    layout->addWidget(saved);

    // 6. Automatic handoff.
    auto* automatic = card(this, "automaticHandoff");
    auto* automaticLayout = new QVBoxLayout(automatic);
    automaticLayout->addWidget(heading(automatic, L("Passaggio automatico", "Automatic handoff")));
    auto* modes = new QHBoxLayout;
    autoModes_ = new QButtonGroup(this);
    for (const auto mode : AutoModes::allCases) {
        auto* button = new QPushButton(q(AutoModes::label(mode)), automatic);
        // Each mode button's object name ends in the mode's raw value, so a button can be found by
        // its mode.
        button->setObjectName(QString("autoMode:") + QString::fromUtf8(AutoModes::rawValue(mode)));
        button->setCheckable(true);
        // The button's id is the mode's integer value; idClicked casts it back, and redraw() finds
        // the button by the same id.
        autoModes_->addButton(button, static_cast<int>(mode));
        modes->addWidget(button);
    }
    connect(autoModes_, &QButtonGroup::idClicked, this, [this](int id) {
        const auto mode = static_cast<AutoMode>(id);
        // The click does not settle the checked button: redraw() checks the model's mode once the
        // model reports the change.
        run([mode](CarrowenModel& model) { model.setAutoMode(mode); });
    });
    automaticLayout->addLayout(modes);
    auto* automaticInfo = wrappingLabel(automatic, "automaticInfo");
    automaticInfo->setText(
        q(L("Quando il Mac entra in una rete nuova e il router è vicino, Carrowen gliela passa.",
            "When the Mac joins a new network and the router is nearby, Carrowen hands it "
            "over.") +
          L(" «Chiedi» domanda prima, «Sì» lo fa da solo.",
            " «Ask» checks with you first, «On» does it by itself.")));
    automaticLayout->addWidget(automaticInfo);
    layout->addWidget(automatic);

    // 7. The router's VPN.
    auto* vpn = card(this, "vpnPlate");
    auto* vpnLayout = new QVBoxLayout(vpn);
    auto* vpnHeader = new QHBoxLayout;
    vpnHeader->addWidget(heading(vpn, L("VPN del router", "Router VPN")), 1);
    vpnSwitch_ = new QCheckBox(vpn);
    vpnSwitch_->setObjectName("vpnSwitch");
    // clicked fires only on the user's click, not on redraw's setChecked, so a redraw never sends
    // a VPN request. vpnWanted_ keeps the last choice for the retry button.
    connect(vpnSwitch_, &QCheckBox::clicked, this, [this](bool on) {
        vpnWanted_ = on;
        run([on](CarrowenModel& model) { model.setVPN(on); });
    });
    vpnHeader->addWidget(vpnSwitch_);
    vpnLayout->addLayout(vpnHeader);
    vpnState_ = wrappingLabel(vpn, "vpnState");
    vpnLayout->addWidget(vpnState_);
    auto* vpnButtons = new QHBoxLayout;
    vpnRetry_ = new QPushButton(q(L("Riprova", "Try again")), vpn);
    vpnRetry_->setObjectName("vpnRetry");
    connect(vpnRetry_, &QPushButton::clicked, this,
            [this] { run([on = vpnWanted_](CarrowenModel& model) { model.setVPN(on); }); });
    vpnSetUp_ = new QPushButton(q(L("Configura", "Set up")), vpn);
    vpnSetUp_->setObjectName("vpnSetUp");
    connect(vpnSetUp_, &QPushButton::clicked, this,
            [this] { emit urlRequested(q(model_->settings().adminURL())); });
    vpnButtons->addWidget(vpnRetry_);
    vpnButtons->addWidget(vpnSetUp_);
    vpnButtons->addStretch();
    vpnLayout->addLayout(vpnButtons);
    auto* vpnInfo = wrappingLabel(vpn, "vpnInfo");
    vpnInfo->setText(q(L("Accesa, tutti i dispositivi collegati al router navigano attraverso la "
                         "VPN (WireGuard o OpenVPN). La comandi dal Wi-Fi del router e la "
                         "configuri nel pannello del router.",
                         "When it's on, every device on the router goes through the VPN "
                         "(WireGuard or OpenVPN). You switch it from the router's Wi-Fi and set "
                         "it up in the router's panel.")));
    vpnLayout->addWidget(vpnInfo);
    layout->addWidget(vpn);

    // 8. The demo, before any router is set up.
    demoButton_ = new QPushButton(q(L("Prova senza router", "Try it without a router")), this);
    demoButton_->setObjectName("tryDemo");
    connect(demoButton_, &QPushButton::clicked, this, &Panel::demoRequested);
    layout->addWidget(demoButton_);
}

void Panel::redraw() {
    const ModelState state = model_->state();
    // Menus and rows are rebuilt only when what they list changed, so that an open menu
    // survives the model's other changes.
    const bool firstTime = !drawn_;
    // The router menu shows each router's name and checks the current one, so it is rebuilt when
    // either the list or the settings differ.
    const bool routersChanged =
        firstTime || state.routers != shown_.routers || state.settings != shown_.settings;
    // isWorking is compared too because it enables or disables every row's Use button.
    const bool savedChanged = firstTime || state.knownNetworks() != shown_.knownNetworks() ||
                              state.isWorking != shown_.isWorking;
    // shown_ is updated before anything is rebuilt; recover() later reads the error and targets
    // from this drawn state.
    shown_ = state;
    drawn_ = true;

    routerButton_->setText(q(L("Router: ", "Router: ") + state.settings.displayName()));
    if (routersChanged) {
        rebuildRouterMenu(state);
    }
    statusLine_->setText(q(PanelTexts::statusLine(state, model_->now())));

    networkLine_->setText(q(PanelTexts::networkLine(state)));
    // While the hotel's sign-in is needed, the router line shows the sign-in title instead of the
    // router's summary.
    if (state.needsHotelLogin()) {
        routerLine_->setText(q(PanelText::signInTitle()));
    } else {
        routerLine_->setText(q(state.router.summary()));
    }
    handOffButton_->setText(q(state.handOffTitle()));
    handOffButton_->setEnabled(state.canHandOff());

    // The step is non-null only while a handoff is under way; progress and step text are hidden
    // otherwise.
    const HandoffStep* step = state.phase.step();
    progress_->setVisible(step != nullptr);
    stepText_->setVisible(step != nullptr);
    if (step != nullptr) {
        progress_->setText(q(PanelTexts::progress(*step)));
        stepText_->setText(q(step->text()));
    }

    // The outcome is shown for a finished phase, filled from its result or, failing that, from its
    // error.
    outcome_->setVisible(state.phase.isFinished());
    if (const HandoffResult* result = state.phase.result()) {
        outcomeTitle_->setText("Router online");
        outcomeMessage_->setText(q(result->message()));
        recoveryButton_->hide();
    } else if (const CarrowenError* error = state.phase.error()) {
        outcomeTitle_->setText(q(PanelText::failureTitle(*error)));
        outcomeMessage_->setText(q(error->errorDescription()));
        const auto label = PanelText::recoveryLabel(error->recovery());
        // The recovery button is shown only when the error has a recovery label; otherwise its
        // text is set to empty.
        recoveryButton_->setVisible(label.has_value());
        recoveryButton_->setText(q(label.value_or("")));
    }

    hotel_->setVisible(state.needsHotelLogin());
    if (state.needsHotelLogin()) {
        // The record's length is passed on when the model has a hotel login record, otherwise an
        // empty optional.
        const auto record = model_->hotelLogin();
        hotelInfo_->setText(
            q(HotelLoginText::info(record ? record->length : std::optional<double>())));
    }

    if (savedChanged) {
        rebuildSavedNetworks(state);
    }

    // A mode with no button in the group leaves the current check as it is.
    if (auto* button = autoModes_->button(static_cast<int>(state.autoMode))) {
        button->setChecked(true);
    }

    vpnState_->setText(q(PanelTexts::vpnState(state)));
    // Unchecked when there is no VPN state; disabled while a switch runs, so a second request
    // cannot be sent meanwhile.
    vpnSwitch_->setChecked(state.vpn && state.vpn->isOn());
    vpnSwitch_->setEnabled(state.vpn.has_value() && !state.isSwitchingVPN);
    vpnRetry_->setVisible(state.vpnError.has_value() && !state.isSwitchingVPN);
    vpnSetUp_->setVisible(state.vpnIssue && state.vpnIssue->kind == VPNIssue::Kind::notConfigured);

    // The demo button shows only while the model still needs setting up.
    demoButton_->setVisible(state.needsSetup());
}

void Panel::recover() {
    // recover() works from the drawn state, so it acts on the error the user saw even if the model
    // has moved on.
    const CarrowenError* error = shown_.phase.error();
    if (error == nullptr) {
        return;
    }
    switch (error->recovery()) {
    case CarrowenError::Recovery::retry:
        handOff(std::nullopt);
        break;
    case CarrowenError::Recovery::enterPassword: {
        // The network to ask about is the pending target's, else the current candidate, else the
        // one named by the error.
        const auto ssid = shown_.pendingTarget ? shown_.pendingTarget->ssid
                                               : shown_.candidateSSID().value_or(error->ssid());
        // With no prompt, or a prompt that is cancelled or answered empty, nothing is sent to the
        // model.
        auto password = prompt_ ? prompt_(ssid) : std::nullopt;
        if (!password || password->empty()) {
            break;
        }
        // The network that failed is handed over again with the typed password, wherever
        // the laptop is now.
        run([password, target = shown_.pendingTarget](CarrowenModel& model) {
            // The prompt given here returns the typed password for any network, so the model is
            // answered at once if it asks again during this handoff.
            model.handOff(
                password, [password](const std::string&) { return password; }, target);
        });
        break;
    }
    case CarrowenError::Recovery::openSettings:
        emit settingsRequested();
        break;
    case CarrowenError::Recovery::openLocationSettings:
        // The desktop reveals network names without a permission; reading the network again
        // is what helps here.
        run([](CarrowenModel& model) { model.refreshNetwork(); });
        break;
    case CarrowenError::Recovery::none:
        break;
    }
}

void Panel::rebuildRouterMenu(const ModelState& state) {
    routerMenu_->clear();
    auto* group = new QActionGroup(routerMenu_);
    for (const auto& router : state.routers) {
        auto* action = routerMenu_->addAction(q(router.displayName()));
        action->setCheckable(true);
        // Checks the entry whose id matches the router in the settings; the action group lets only
        // one entry be checked.
        action->setChecked(router.id == state.settings.id);
        action->setActionGroup(group);
        connect(action, &QAction::triggered, this, [this, id = router.id] {
            // The id is copied into the work, so the switch goes to the router chosen even if the
            // menu is rebuilt meanwhile.
            run([id](CarrowenModel& model) { model.switchRouter(id); });
        });
    }
    routerMenu_->addSeparator();
    routerMenu_->addAction(q(L("Aggiungi un router…", "Add a router…")), this,
                           &Panel::addRouterRequested);
    routerMenu_->addAction(q(L("Impostazioni del router…", "Router settings…")), this,
                           &Panel::settingsRequested);
}

void Panel::rebuildSavedNetworks(const ModelState& state) {
    // Rows are taken from the front until the layout is empty. Deleting each row's widget also
    // deletes its buttons, its action and their connections.
    while (auto* item = savedRows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto networks = state.knownNetworks();
    // An empty list shows a single "none yet" label in place of rows.
    if (networks.empty()) {
        auto* none = new QLabel(q(L("Ancora nessuna", "None yet")), this);
        none->setObjectName("savedNone");
        savedRows_->addWidget(none);
        return;
    }
    for (const auto& network : networks) {
        auto* row = new QWidget(this);
        row->setObjectName(q("saved:" + network.ssid));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        std::string text = network.ssid;
        if (network.isActive) {
            text += "  ✓ " + L("in uso dal router", "in use by the router");
        }
        rowLayout->addWidget(new QLabel(q(text), row), 1);
        auto* use = new QPushButton(q(L("Usa", "Use")), row);
        use->setObjectName("use");
        // Use is disabled while the model is working; this is why a change of isWorking rebuilds
        // the rows.
        use->setEnabled(!state.isWorking);
        connect(use, &QPushButton::clicked, this, [this, ssid = network.ssid] {
            run([ssid](CarrowenModel& model) { model.useKnownNetwork(ssid); });
        });
        rowLayout->addWidget(use);
        // The row's actions form its context menu, so Forget appears on a secondary click, as the
        // heading's tooltip says.
        row->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto* forget = new QAction(q(L("Dimentica sul router", "Forget on the router")), row);
        forget->setObjectName("forget");
        connect(forget, &QAction::triggered, this, [this, ssid = network.ssid] {
            // The network's name is copied into the work, so the Forget goes to this row's network
            // even after the rows are rebuilt.
            run([ssid](CarrowenModel& model) { model.forget(ssid); });
        });
        row->addAction(forget);
        savedRows_->addWidget(row);
    }
}

} // namespace carrowen
