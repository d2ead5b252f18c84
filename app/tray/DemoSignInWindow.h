// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace carrowen {

class DemoPortal;

// The simulated hotel's sign-in page, shown in a small window of its own instead of the
// browser while a demo runs: "Connect" lets the guest through and closes the window.
class DemoSignInWindow : public QWidget {
    Q_OBJECT

public:
    explicit DemoSignInWindow(std::shared_ptr<DemoPortal> portal, QWidget* parent = nullptr);

    // Centred on the screen and brought to the front.
    void present();

signals:
    // The hotel accepted the sign-in.
    void signedIn();

private:
    void connectGuest();

    std::shared_ptr<DemoPortal> portal_;
    QLineEdit* room_ = nullptr;
    QCheckBox* terms_ = nullptr;
    QPushButton* connect_ = nullptr;
};

} // namespace carrowen
