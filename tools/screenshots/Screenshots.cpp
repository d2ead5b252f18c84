// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/screenshots/Screenshots.h"

#include "app/demo/Demo.h"
#include "app/demo/DemoPortal.h"
#include "app/platform/LaunchAtLogin.h"
#include "app/tray/BackgroundRunner.h"
#include "app/tray/Panel.h"
#include "app/tray/SettingsWindow.h"
#include "core/model/CarrowenModel.h"
#include "core/records/AppLanguage.h"

#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QScrollArea>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace carrowen {

namespace {

// Every panel picture is taken at this fixed width, and write() fits the height to it.
constexpr int panelWidth = 400;

// The demo's waits: none, except that a handoff can be held at a chosen point until the
// picture of it is taken.
class HandoffHold {
public:
    // Runs on the handoff thread. It returns at once unless armed with a model whose current step
    // has reached the sending stage. It then marks the hold, wakes waitUntilHeld, and blocks until
    // release() clears the arm.
    void sleep(double) {
        std::unique_lock lock(mutex_);
        if (!armed_ || !model_) {
            return;
        }
        const HandoffStep* step = nullptr;
        const auto phase = model_->phase();
        step = phase.step();
        // Waits before the sending stage pass straight through, so the held picture always shows a
        // step at sending or later.
        if (step == nullptr || step->stage() < HandoffStage::sending) {
            return;
        }
        held_ = true;
        changed_.notify_all();
        // The predicate absorbs spurious wakeups. Without a later release() the handoff thread
        // stays blocked here.
        changed_.wait(lock, [this] { return !armed_; });
    }

    // Must come before the handoff thread starts, or its first wait at sending would go unheld. It
    // also clears a hold left from an earlier round.
    void arm(std::shared_ptr<CarrowenModel> model) {
        std::lock_guard lock(mutex_);
        model_ = std::move(model);
        armed_ = true;
        held_ = false;
    }
    // Waits until a handoff is held; false when none got there in time.
    bool waitUntilHeld() {
        std::unique_lock lock(mutex_);
        // Gives up after 20 seconds and returns false, so a handoff that never reaches sending
        // cannot hang the run.
        return changed_.wait_for(lock, std::chrono::seconds(20), [this] { return held_; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        armed_ = false;
        model_.reset();
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::shared_ptr<CarrowenModel> model_;
    bool armed_ = false;
    bool held_ = false;
};

// Lets queued model announcements reach the windows and the windows lay themselves out.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
}

// The panel is declared after the demo, so it is destroyed first while the demo's model still
// exists.
struct DemoPanel {
    Demo::Parts demo;
    std::unique_ptr<Panel> panel;
};

} // namespace

Screenshots::Screenshots(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path Screenshots::write(QWidget& window, const std::string& name,
                                         bool fitHeight) const {
    settle();
    // As tall as the content at this width: wrapped lines need their height asked for.
    if (auto* layout = window.layout();
        fitHeight && layout != nullptr && layout->hasHeightForWidth()) {
        // The height is asked for at the current width. For a panel that is the fixed 400 pixels.
        window.resize(window.width(), layout->totalHeightForWidth(window.width()));
        settle();
    }
    const auto path =
        folder_ /
        (name + "-" + std::string(AppLanguages::rawValue(AppLanguages::current())) + ".png");
    // A failed grab or save throws, so no missing file goes unreported.
    if (!window.grab().save(QString::fromStdString(path.string()), "PNG")) {
        throw std::runtime_error("cannot write " + path.string());
    }
    return path;
}

std::vector<std::filesystem::path> Screenshots::takeAll() {
    std::vector<std::filesystem::path> written;
    BackgroundRunner runner;
    HandoffHold hold;
    // Stands for a password prompt that is always dismissed: it returns an empty optional.
    const auto noPassword = [](const std::string&) { return std::optional<std::string>(); };

    // Each picture gets a fresh demo and portal. Refreshing the model before building the panel
    // lets it open on current state. The layout is adjusted only after the first events settle.
    const auto openDemo = [&](DemoSituation situation) {
        Demo::Options options;
        options.situation = situation;
        options.portal = std::make_shared<DemoPortal>();
        options.portal->setAsksAfterHandoff(true);
        options.sleep = [&hold](double seconds) { hold.sleep(seconds); };
        DemoPanel shown{Demo::build(true, options), nullptr};
        shown.demo.model->refresh();
        shown.panel = std::make_unique<Panel>(shown.demo.model, runner, noPassword);
        shown.panel->setWindowTitle("Carrowen");
        shown.panel->setFixedWidth(panelWidth);
        shown.panel->show();
        settle();
        shown.panel->adjustSize();
        return shown;
    };

    {
        // Idle, then held in the middle of a handoff, then online with the hotel asking for
        // its sign-in page.
        auto shown = openDemo({});
        written.push_back(write(*shown.panel, "panel-idle"));

        auto& model = shown.demo.model;
        hold.arm(model);
        // The thread owns a copy of the shared model. The handoff runs off the interface thread
        // because the hold blocks inside it while the windows keep processing events here.
        std::thread handoff([model, noPassword] { model->handOff(std::nullopt, noPassword); });
        const bool held = hold.waitUntilHeld();
        settle();
        shown.panel->adjustSize();
        if (held) {
            written.push_back(write(*shown.panel, "panel-handoff"));
        }
        // Release must come before join. Otherwise join waits on a thread blocked in sleep
        // forever.
        hold.release();
        handoff.join();
        // The throw comes only after join, since destroying a joinable std::thread terminates the
        // program.
        if (!held) {
            throw std::runtime_error("the handoff ended before it could be shown");
        }
        model->checkInternet(model->now());
        settle();
        shown.panel->adjustSize();
        written.push_back(write(*shown.panel, "panel-success"));
    }
    {
        // The laptop knows no password for the hotel and none is typed.
        DemoSituation situation;
        situation.fail = true;
        auto shown = openDemo(situation);
        // Here the hold is not armed, so every wait returns at once and the handoff finishes on
        // this thread.
        shown.demo.model->handOff(std::nullopt, noPassword);
        settle();
        shown.panel->adjustSize();
        written.push_back(write(*shown.panel, "panel-failure"));
    }
    {
        Demo::Options options;
        options.situation = {};
        options.portal = std::make_shared<DemoPortal>();
        options.sleep = [](double) {};
        auto demo = Demo::build(true, options);
        demo.model->ignore("Aeroporto FCO");
        auto launch = std::make_shared<LaunchAtLogin>(folder_ / "no-such-folder",
                                                      std::vector<std::string>{"carrowen-tray"});
        SettingsWindow settings(demo.model, runner, launch);
        settings.show();
        settle();
        // Tall enough to show every section without scrolling.
        auto* scroll = settings.findChild<QScrollArea*>();
        // The scrolled-off height is the content's height minus the viewport's, clamped at zero.
        // For example, 900 minus 600 grows the window by 300.
        const int hidden = scroll->widget()->sizeHint().height() - scroll->viewport()->height();
        settings.resize(settings.width(), settings.height() + std::max(hidden, 0));
        // No height fitting here, since the size was just set from the scroll area.
        written.push_back(write(settings, "settings", false));
    }
    // Lets background work queued by the windows finish before the runner goes out of scope.
    runner.waitForDone();
    return written;
}

} // namespace carrowen
