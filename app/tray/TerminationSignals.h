// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class QSocketNotifier;

namespace carrowen {

// Turns SIGTERM and SIGINT into a `received` signal on the interface thread, so that the
// application ends through its event loop (workers cancelled and waited for) instead of being
// cut off. The handler only writes the signal's number to a pipe; everything else happens
// when the event loop reads it. One instance per process; the default handling comes back
// when it goes.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signal);

private:
    void drain();

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace carrowen
