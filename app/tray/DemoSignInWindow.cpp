// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/tray/DemoSignInWindow.h"

#include "app/demo/DemoPortal.h"
#include "core/records/AppLanguage.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace carrowen {

namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// Makes a word-wrapped label carrying an object name that can be looked up. The scale multiplies
// the font's point size: 1.4 on a 10-point font gives 14 points, and the default 1.0 leaves the
// size untouched.
QLabel* label(const std::string& text, const char* name, QWidget* parent, double scale = 1.0,
              bool bold = false) {
    auto* label = new QLabel(q(text), parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setBold(bold);
    if (scale != 1.0) {
        font.setPointSizeF(font.pointSizeF() * scale);
    }
    label->setFont(font);
    return label;
}

} // namespace

DemoSignInWindow::DemoSignInWindow(std::shared_ptr<DemoPortal> portal, QWidget* parent)
    : QWidget(parent, Qt::Window), portal_(std::move(portal)) {
    setObjectName("demoSignIn");
    setWindowTitle("Hotel Roma");
    // Closing the window, including the close in connectGuest, deletes it, so a caller must not
    // use its pointer once it has closed.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label("Hotel Roma Ospiti", "portalTitle", this, 1.4, true));
    auto* note =
        label(L("Pagina d'esempio della demo", "The demo's sample page"), "portalNote", this, 0.9);
    // A disabled label is drawn greyed, which marks the note apart from the page's own text.
    note->setEnabled(false);
    layout->addWidget(note);
    layout->addSpacing(8);
    layout->addWidget(
        label(L("Wi-Fi per gli ospiti", "Guest Wi-Fi"), "portalHeading", this, 1.1, true));

    auto* form = new QFormLayout;
    room_ = new QLineEdit("214", this);
    room_->setObjectName("room");
    form->addRow(q(L("Numero di camera", "Room number")), room_);
    layout->addLayout(form);

    terms_ = new QCheckBox(q(L("Accetto le condizioni d'uso", "I accept the terms of use")), this);
    terms_->setObjectName("terms");
    // The box starts checked so Connect starts enabled; the toggled connection below only reacts
    // to later changes of the box.
    terms_->setChecked(true);
    layout->addWidget(terms_);

    connect_ = new QPushButton(q(L("Connetti", "Connect")), this);
    connect_->setObjectName("connect");
    // As the default button, Connect is pressed by Enter.
    connect_->setDefault(true);
    // Like a real portal, it lets nobody through who has not accepted its terms.
    connect(terms_, &QCheckBox::toggled, connect_, &QPushButton::setEnabled);
    connect(connect_, &QPushButton::clicked, this, &DemoSignInWindow::connectGuest);
    layout->addWidget(connect_, 0, Qt::AlignRight);

    setMinimumWidth(320);
}

void DemoSignInWindow::present() {
    // The window is sized to its layout first, so that size() is the real size when the window is
    // centred.
    adjustSize();
    // With no primary screen the window keeps the geometry Qt gives it and is still shown.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        screen->availableGeometry()));
    }
    show();
    raise();
    activateWindow();
}

void DemoSignInWindow::connectGuest() {
    // The portal signs in before signedIn is emitted, so receivers already see it accepted.
    // Closing comes last because it deletes the window.
    portal_->signIn();
    emit signedIn();
    close();
}

} // namespace carrowen
