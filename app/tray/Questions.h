// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QMessageBox>

#include <memory>
#include <optional>
#include <string>

class QLineEdit;
class QPushButton;

namespace carrowen {

// The two questions the application asks in a window of their own: hand this network over?
// and which password? Each is built as a dialog (so tests can press its buttons) and read
// once it is closed.
namespace Questions {

enum class HandoffChoice { handOff, notNow, never };

// "Hand «Hotel» to the router?" with "Hand to router", "Not now", "Never for this network",
// in this order.
std::unique_ptr<QMessageBox> makeHandoffQuestion(const std::string& ssid);
// The first button hands over, the third never asks again; any other way of closing the
// window (Escape, the window's close button) means not now.
HandoffChoice handoffAnswer(const QMessageBox& box);
HandoffChoice askHandoff(const std::string& ssid);

// "Password for «Hotel»" with a password field and "Continue", "Without password".
class PasswordQuestion : public QDialog {
public:
    explicit PasswordQuestion(const std::string& ssid, QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    QPushButton* continueButton() const { return continue_; }
    QPushButton* withoutButton() const { return without_; }
    // The typed text after "Continue"; nothing after "Without password", with an empty
    // field, or when the window was closed.
    std::optional<std::string> answer() const;

private:
    QLineEdit* field_;
    QPushButton* continue_;
    QPushButton* without_;
};

std::optional<std::string> askPassword(const std::string& ssid);

} // namespace Questions

} // namespace carrowen
