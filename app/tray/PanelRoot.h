// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

class QFrame;

namespace carrowen {

class Panel;

// What opens under the tray icon: the application's panel, or, while a demo runs, the demo
// bar above a panel bound to the demo's model. The application's panel stays alive (and up
// to date) underneath the demo and is shown again when it ends.
class PanelRoot : public QWidget {
    Q_OBJECT

public:
    // Takes `panel`, the application's own.
    explicit PanelRoot(Panel* panel, QWidget* parent = nullptr);

    // Shows the demo bar above `demoPanel`, which the root then owns; null ends the demo's
    // view and deletes its panel.
    void showDemo(Panel* demoPanel);

    Panel* applicationPanel() const { return panel_; }
    // The demo's panel while one is shown, else null.
    Panel* demoPanel() const { return demoPanel_; }
    // The panel the user sees.
    Panel* shownPanel() const;

signals:
    void leaveDemoRequested();

private:
    Panel* panel_;
    Panel* demoPanel_ = nullptr;
    QFrame* demoBar_ = nullptr;
};

} // namespace carrowen
