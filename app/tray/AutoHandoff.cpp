// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/tray/AutoHandoff.h"

#include "app/platform/NetworkManagerWiFi.h"
#include "app/tray/BackgroundRunner.h"
#include "app/tray/ObjectMailbox.h"

namespace carrowen {

AutoHandoff::AutoHandoff(std::shared_ptr<CarrowenModel> model,
                         std::shared_ptr<NetworkManagerWiFi> wifi, BackgroundRunner& runner,
                         Host host, QObject* parent)
    : QObject(parent), model_(std::move(model)), wifi_(std::move(wifi)), runner_(runner),
      host_(std::move(host)), mailbox_(ObjectMailbox::make(this)) {
    settle_.setSingleShot(true);
    // Never early: a burst must really have ended.
    settle_.setTimerType(Qt::PreciseTimer);
    settle_.setInterval(defaultSettleTime);
    connect(&settle_, &QTimer::timeout, this, &AutoHandoff::refresh);
}

AutoHandoff::~AutoHandoff() {
    if (observer_ != 0) {
        wifi_->removeObserver(observer_);
    }
    // An observer call already under way may still post: the closed mailbox drops it.
    mailbox_->close();
}

void AutoHandoff::setSettleTime(std::chrono::milliseconds time) {
    settle_.setInterval(time);
}

void AutoHandoff::start() {
    if (observer_ != 0) {
        return;
    }
    observer_ = wifi_->addObserver(
        [mailbox = mailbox_, this] { mailbox->post([this] { networkChanged(); }); });
}

void AutoHandoff::networkChanged() {
    ++changes_;
    settle_.start();
}

void AutoHandoff::refresh() {
    const std::uint64_t seen = changes_;
    runner_.run([model = model_, mailbox = mailbox_, this, seen] {
        model->refreshNetwork();
        model->refreshRouter();
        model->checkInternet(model->now());
        mailbox->post([this, seen] {
            // A change during the refresh: its own quiet period ends in an offer.
            if (seen == changes_) {
                offerIfUseful();
            }
        });
    });
}

void AutoHandoff::offerIfUseful() {
    if (offering_) {
        emit settled(); // one offer at a time; the one under way decides
        return;
    }
    const auto ssid = model_->autoHandoffCandidate(model_->now());
    if (!ssid) {
        emit settled();
        return;
    }
    offering_ = true;
    // The handoff brings this computer back to the router's Wi-Fi: it must be in range.
    const std::string routerWiFi = model_->settings().trimmedSSID();
    runner_.run([wifi = wifi_, mailbox = mailbox_, this, ssid = *ssid, routerWiFi] {
        const bool visible = wifi->isVisible(routerWiFi);
        mailbox->post([this, ssid, visible] { afterRangeCheck(ssid, visible); });
    });
}

void AutoHandoff::afterRangeCheck(const std::string& ssid, bool routerInRange) {
    // Out of range nothing is recorded, so the next change may try again; a candidate that
    // changed meanwhile (another network, a handoff begun elsewhere) is not offered.
    if (!routerInRange || model_->autoHandoffCandidate(model_->now()) != ssid) {
        finish();
        return;
    }
    // Offered now, whatever the answer: not offered again for a while.
    model_->noteOffered(ssid);
    if (model_->autoMode() != AutoMode::automatic) {
        switch (host_.askHandoff(ssid)) {
        case Questions::HandoffChoice::handOff:
            break;
        case Questions::HandoffChoice::notNow:
            finish();
            return;
        case Questions::HandoffChoice::never:
            runner_.run([model = model_, mailbox = mailbox_, this, ssid] {
                model->ignore(ssid);
                mailbox->post([this] { finish(); });
            });
            return;
        }
    }
    handOver();
}

void AutoHandoff::handOver() {
    runner_.run([model = model_, mailbox = mailbox_, this, prompt = host_.askPassword,
                 announce = host_.announce] {
        model->handOff(std::nullopt, prompt);
        if (const auto announcement = Announcement::handOffEnded(model->phase());
            announcement && announce) {
            announce(*announcement);
        }
        mailbox->post([this] { finish(); });
    });
}

void AutoHandoff::finish() {
    offering_ = false;
    emit settled();
}

} // namespace carrowen
