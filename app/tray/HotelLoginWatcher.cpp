// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/tray/HotelLoginWatcher.h"

#include "app/tray/BackgroundRunner.h"
#include "app/tray/ObjectMailbox.h"
#include "core/model/CarrowenModel.h"

#include <chrono>
#include <cmath>

namespace carrowen {

namespace {
// Turns Timing's fractional seconds into the model's clock duration, truncating with
// duration_cast; for example 4.5 becomes four and a half seconds in the clock's ticks.
Date::duration seconds(double value) {
    return std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(value));
}
} // namespace

HotelLoginWatcher::HotelLoginWatcher(std::shared_ptr<CarrowenModel> model, BackgroundRunner& runner,
                                     Post post, Timing timing, QObject* parent)
    : QObject(parent), model_(std::move(model)), runner_(runner), post_(std::move(post)),
      timing_(timing), mailbox_(ObjectMailbox::make(this)) {
    timer_.setSingleShot(true);
    // The timeout continues whichever loop is current, because it passes the loop_ value at the
    // moment it fires.
    connect(&timer_, &QTimer::timeout, this, [this] { loopCheck(loop_); });
}

HotelLoginWatcher::~HotelLoginWatcher() {
    mailbox_->close();
}

void HotelLoginWatcher::start() {
    timer_.stop();
    // Stopping the timer drops a pending timeout, and the new loop number makes any check of the
    // old loop still in flight find loop != loop_ and not restart the timer.
    loopCheck(++loop_);
}

void HotelLoginWatcher::watchClosely() {
    closelyUntil_ = model_->now() + seconds(timing_.closeWatch);
    // A check of its own, beside the loop's; the loop's next pause is the short one.
    check([] {});
    // Only a loop that is waiting is rescheduled, from now, with the short pause: 4 s gives 4000
    // ms instead of 90000. While the loop's own check is in flight the timer is inactive, and that
    // check picks the short pause when it ends.
    if (timer_.isActive()) {
        timer_.start(static_cast<int>(std::lround(pause() * 1000)));
    }
}

void HotelLoginWatcher::setDemoActive(bool active) {
    demoActive_ = active;
}

bool HotelLoginWatcher::watchesClosely() const {
    // closelyUntil_ starts at Date::min(), so this stays false until watchClosely() sets a time.
    return closelyUntil_ > model_->now();
}

double HotelLoginWatcher::pause() const {
    return watchesClosely() ? timing_.closePoll : timing_.poll;
}

void HotelLoginWatcher::loopCheck(std::uint64_t loop) {
    check([this, loop] {
        if (loop == loop_) {
            // The pause is worked out when the check ends, so a close watch begun or ended
            // meanwhile is taken into account. Seconds become rounded milliseconds.
            timer_.start(static_cast<int>(std::lround(pause() * 1000)));
        }
    });
}

void HotelLoginWatcher::check(std::function<void()> then) {
    auto done = [this, then = std::move(then)] {
        then();
        emit checkEnded();
    };
    // A skipped check still calls its continuation and emits checkEnded, so the loop keeps polling
    // while the demo runs or the model is busy.
    if (demoActive_ || model_->isWorking()) {
        done();
        return;
    }
    runner_.run([model = model_, mailbox = mailbox_, this, done = std::move(done)]() mutable {
        model->refreshNetwork();
        // The refresh runs on a worker and the decision comes back through the mailbox; once the
        // destructor has closed it, nothing posted runs.
        mailbox->post([this, done = std::move(done)]() mutable { afterRefresh(std::move(done)); });
    });
}

void HotelLoginWatcher::afterRefresh(std::function<void()> then) {
    if (!model_->isOnRouterWiFi()) {
        stillNeeded_ = false; // elsewhere the hotel's page says nothing about this one
        then();
        return;
    }
    // An offline probe leaves the model's record without the sign-in, so stillNeeded_ keeps a
    // sign-in the hotel still waits for.
    const bool neededBefore = model_->needsHotelLogin() || stillNeeded_;
    // Whether the watch was close is taken before the probe, so a close watch that expires during
    // the probe still leads to the online announcement.
    const bool closely = watchesClosely();
    runner_.run([model = model_, mailbox = mailbox_, this, neededBefore, closely,
                 then = std::move(then)]() mutable {
        const auto result = model->checkInternet(model->now());
        mailbox->post([this, neededBefore, closely, result, then = std::move(then)] {
            compare(neededBefore, closely, result);
            then();
        });
    });
}

void HotelLoginWatcher::compare(bool neededBefore, bool closely,
                                const std::optional<InternetCheck>& check) {
    if (!check) {
        stillNeeded_ = false; // off the router's Wi-Fi by the time of the probe
        return;
    }
    // Cleared for every answer; only the offline case below carries the earlier need forward.
    stillNeeded_ = false;
    switch (check->kind) {
    case InternetCheck::Kind::offline:
        // No answer tells nothing of the sign-in: what was needed still is.
        stillNeeded_ = neededBefore;
        break;
    case InternetCheck::Kind::loginRequired:
        // Announced once, when the page first shows.
        if (!neededBefore) {
            if (const auto network = model_->hotelNetwork()) {
                // Announced only on the change from not needed to needed, and only when the model
                // names the hotel network.
                post_(Announcement::signInAgain(*network));
            }
        }
        break;
    case InternetCheck::Kind::online:
        if (neededBefore) {
            // An accepted sign-in ends the close watch at once, so the loop returns to the long
            // pause. The announcement is made only if the close watch was on when the check began.
            closelyUntil_ = Date::min();
            if (closely) {
                post_(Announcement::onlineAgain());
            }
        }
        break;
    }
}

} // namespace carrowen
