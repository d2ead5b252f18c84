// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/tray/PanelRoot.h"

#include "app/tray/Panel.h"
#include "core/records/AppLanguage.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace carrowen {

namespace {
QString q(const std::string& text) {
    return QString::fromStdString(text);
}
} // namespace

// Margins and spacing are zero so that the demo bar sits flush above whichever panel is shown and
// the root is no larger than its contents.
PanelRoot::PanelRoot(Panel* panel, QWidget* parent) : QWidget(parent), panel_(panel) {
    setObjectName("panelRoot");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    demoBar_ = new QFrame(this);
    demoBar_->setObjectName("demoBar");
    demoBar_->setFrameShape(QFrame::StyledPanel);
    demoBar_->setAutoFillBackground(true);
    // With the background filled from the palette's AlternateBase role, the bar stands apart from
    // the panel under it.
    demoBar_->setBackgroundRole(QPalette::AlternateBase);
    auto* bar = new QHBoxLayout(demoBar_);
    auto* text = new QLabel(q(L("Demo: rete e router di prova", "Demo: sample network and router")),
                            demoBar_);
    text->setObjectName("demoBarText");
    text->setWordWrap(true);
    auto* leave = new QPushButton(q(L("Esci dalla demo", "Leave the demo")), demoBar_);
    leave->setObjectName("leaveDemo");
    // The root only passes the click on; the demo's view ends when a listener calls
    // showDemo(nullptr).
    connect(leave, &QPushButton::clicked, this, &PanelRoot::leaveDemoRequested);
    bar->addWidget(text, 1);
    bar->addWidget(leave);
    layout->addWidget(demoBar_);
    // The bar stays hidden until showDemo receives a demo panel.
    demoBar_->hide();

    // Reparenting makes the root own the application's panel, and it comes after the bar in the
    // layout.
    panel_->setParent(this);
    layout->addWidget(panel_);
}

void PanelRoot::showDemo(Panel* demoPanel) {
    // Before a new demo panel is taken, the previous one is hidden and handed to deleteLater, so
    // the event loop deletes it rather than this call.
    if (demoPanel_ != nullptr) {
        demoPanel_->hide();
        demoPanel_->deleteLater();
    }
    demoPanel_ = demoPanel;
    if (demoPanel_ != nullptr) {
        demoPanel_->setParent(this);
        // The demo panel goes below the bar, and the application's panel is hidden, not removed,
        // so it keeps updating.
        layout()->addWidget(demoPanel_);
        demoPanel_->show();
    }
    demoBar_->setVisible(demoPanel_ != nullptr);
    panel_->setVisible(demoPanel_ == nullptr);
    // This resizes the root to the panel now visible.
    adjustSize();
}

Panel* PanelRoot::shownPanel() const {
    return demoPanel_ != nullptr ? demoPanel_ : panel_;
}

} // namespace carrowen
