// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/tray/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace carrowen {

namespace {

constexpr int handled[] = {SIGTERM, SIGINT};
// The handler can reach only globals, so the pipe lives here; -1 means no instance holds it, and a
// second constructor throws.
int pipeEnds[2] = {-1, -1};

void onSignal(int signal) {
    // errno is saved and restored so the interrupted code never sees the value write left.
    const int saved = errno;
    const auto number = static_cast<unsigned char>(signal);
    // A full pipe already holds a request to end: dropping this one loses nothing.
    [[maybe_unused]] const auto written = write(pipeEnds[1], &number, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (pipeEnds[0] >= 0) {
        throw std::logic_error("the termination signals are already handled");
    }
    // Non-blocking ends keep the handler's write from stalling on a full pipe and let drain stop
    // when the pipe is empty.
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error("cannot create the pipe for termination signals");
    }
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::drain);

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : handled) {
        sigaction(signal, &action, nullptr);
    }
}

TerminationSignals::~TerminationSignals() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : handled) {
        sigaction(signal, &action, nullptr);
    }
    // Handlers go back to defaults before the pipe closes, so no signal writes to a closed
    // descriptor.
    delete notifier_;
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void TerminationSignals::drain() {
    unsigned char number = 0;
    // Each byte is one signal number; the loop ends when the empty pipe's read fails.
    while (read(pipeEnds[0], &number, 1) == 1) {
        emit received(number);
    }
}

} // namespace carrowen
