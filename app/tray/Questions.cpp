// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/tray/Questions.h"

#include "app/tray/TrayIcons.h"
#include "core/records/AppLanguage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace carrowen {

namespace {
QString q(const std::string& text) {
    return QString::fromStdString(text);
}
} // namespace

// The box is returned without being shown, so askHandoff can run it with exec or a test can press
// a button and read the answer.
std::unique_ptr<QMessageBox> Questions::makeHandoffQuestion(const std::string& ssid) {
    auto box = std::make_unique<QMessageBox>();
    box->setWindowTitle("Carrowen");
    box->setWindowIcon(TrayIcons::application());
    box->setIcon(QMessageBox::Question);
    // The network's name goes into both languages' texts, and L picks the one for the current
    // language.
    box->setText(q(L("Passare «" + ssid + "» al router?", "Hand «" + ssid + "» to the router?")));
    box->setInformativeText(
        q(L("Il Mac si è collegato a «" + ssid +
                "». Carrowen può passarla al router e riportare il Mac sul Wi-Fi del router.",
            "The Mac joined «" + ssid +
                "». Carrowen can hand it to the router and bring the Mac back to the router's "
                "Wi-Fi.")));
    // One role for all three keeps them in the order given on every desktop style.
    auto* handOff =
        box->addButton(q(L("Passa al router", "Hand to router")), QMessageBox::ActionRole);
    // Object names, not captions, identify the buttons for handoffAnswer, so the answer is read
    // the same way in either language.
    handOff->setObjectName("handOff");
    auto* notNow = box->addButton(q(L("Non ora", "Not now")), QMessageBox::ActionRole);
    notNow->setObjectName("notNow");
    // No pointer to the third button is kept, and handoffAnswer recognises it only by the name
    // "never".
    box->addButton(q(L("Mai per questa rete", "Never for this network")), QMessageBox::ActionRole)
        ->setObjectName("never");
    // Enter presses "Hand to router".
    box->setDefaultButton(handOff);
    // Escape and the window's close button answer "not now" (without an escape button a
    // message box would refuse to close).
    box->setEscapeButton(notNow);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    return box;
}

// A box closed before any button was pressed has no clicked button, which counts as not now.
Questions::HandoffChoice Questions::handoffAnswer(const QMessageBox& box) {
    const auto* clicked = box.clickedButton();
    if (clicked == nullptr) {
        return HandoffChoice::notNow;
    }
    if (clicked->objectName() == "handOff") {
        return HandoffChoice::handOff;
    }
    if (clicked->objectName() == "never") {
        return HandoffChoice::never;
    }
    // "notNow" and any unrecognised button both land here.
    return HandoffChoice::notNow;
}

Questions::HandoffChoice Questions::askHandoff(const std::string& ssid) {
    auto box = makeHandoffQuestion(ssid);
    // exec blocks in a local event loop until the box closes, and the unique_ptr deletes the box
    // once the answer is read.
    box->exec();
    return handoffAnswer(*box);
}

Questions::PasswordQuestion::PasswordQuestion(const std::string& ssid, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle("Carrowen");
    setWindowIcon(TrayIcons::application());
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    // The labels are created without a parent, and adding them to the dialog's layout makes the
    // dialog their parent.
    auto* message = new QLabel(q(L("Password di «" + ssid + "»", "Password for «" + ssid + "»")));
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    layout->addWidget(message);
    auto* information = new QLabel(
        q(L("Non l'ho trovata nel portachiavi. Scrivila qui, oppure continua senza se il router "
            "conosce già questa rete.",
            "I didn't find it in the keychain. Type it here, or continue without it if the "
            "router already knows this network.")));
    information->setWordWrap(true);
    layout->addWidget(information);
    field_ = new QLineEdit(this);
    field_->setObjectName("password");
    field_->setEchoMode(QLineEdit::Password);
    field_->setPlaceholderText(q(L("Password del Wi-Fi", "Wi-Fi password")));
    field_->setFixedSize(260, 24);
    layout->addWidget(field_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    continue_ = new QPushButton(q(L("Continua", "Continue")), this);
    continue_->setObjectName("continue");
    // As the default button, Continue is pressed by Enter in the password field.
    continue_->setDefault(true);
    without_ = new QPushButton(q(L("Senza password", "Without password")), this);
    without_->setObjectName("without");
    buttons->addWidget(continue_);
    buttons->addWidget(without_);
    layout->addLayout(buttons);
    // Continue accepts and "Without password" rejects. answer() reads that result, and closing the
    // window also counts as rejected.
    connect(continue_, &QPushButton::clicked, this, &QDialog::accept);
    connect(without_, &QPushButton::clicked, this, &QDialog::reject);
    // Focus starts in the field so the password can be typed at once.
    field_->setFocus();
}

std::optional<std::string> Questions::PasswordQuestion::answer() const {
    // An accepted dialog with an empty field gives no password, the same as "Without password".
    if (result() != QDialog::Accepted || field_->text().isEmpty()) {
        return std::nullopt;
    }
    return field_->text().toStdString();
}

std::optional<std::string> Questions::askPassword(const std::string& ssid) {
    // The dialog lives on the stack with no parent, and its answer is read after exec returns and
    // before it is destroyed.
    PasswordQuestion question(ssid);
    question.exec();
    return question.answer();
}

} // namespace carrowen
