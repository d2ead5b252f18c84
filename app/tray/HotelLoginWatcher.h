// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/actions/Announcement.h"
#include "core/internet/InternetCheck.h"
#include "core/records/RouterSnapshot.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace carrowen {

class BackgroundRunner;
class CarrowenModel;
class ObjectMailbox;

// Follows the connection behind the router while this computer is on the router's Wi-Fi,
// and tells the user when the hotel asks for its sign-in again and when a sign-in opened
// from here has been accepted. Lives on the interface thread: the model's refresh and the
// probe run on the runner's workers, every decision here.
class HotelLoginWatcher : public QObject {
    Q_OBJECT

public:
    using Post = std::function<void(const Announcement&)>;

    struct Timing {
        double poll = 90;        // seconds from the end of one check to the next
        double closePoll = 4;    // the same while watching closely
        double closeWatch = 300; // how long watching closely lasts once the sign-in page opened
    };

    // `post` shows a notification (from this thread). Times of day come from the model's
    // clock; the runner must outlive the watcher's work (the application waits for it).
    HotelLoginWatcher(std::shared_ptr<CarrowenModel> model, BackgroundRunner& runner, Post post,
                      Timing timing, QObject* parent = nullptr);
    ~HotelLoginWatcher() override;

    // Begins polling, or begins again: a check now, then one after every pause.
    void start();
    // The sign-in page was opened: fast polling for a while, and a check now.
    void watchClosely();
    // While the demo runs the watcher leaves the model alone.
    void setDemoActive(bool active);

    bool watchesClosely() const;
    // The pause the loop takes after a check that ends now, in seconds.
    double pause() const;

signals:
    // One check has ended (or was skipped).
    void checkEnded();

private:
    void loopCheck(std::uint64_t loop);
    void check(std::function<void()> then);
    void afterRefresh(std::function<void()> then);
    void compare(bool neededBefore, bool closely, const std::optional<InternetCheck>& check);

    std::shared_ptr<CarrowenModel> model_;
    BackgroundRunner& runner_;
    Post post_;
    Timing timing_;
    std::shared_ptr<ObjectMailbox> mailbox_;
    QTimer timer_;
    std::uint64_t loop_ = 0; // the polling loop that runs; a new start() ends the old one
    Date closelyUntil_ = Date::min();
    bool demoActive_ = false;
    // A sign-in was needed when the probe last answered, and only probes without an answer
    // came since: the model's record says offline meanwhile, the hotel still waits.
    bool stillNeeded_ = false;
};

} // namespace carrowen
