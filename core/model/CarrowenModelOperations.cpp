// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The operations of the model: handoffs, the known and ignored networks, routers, the
// router test and the router's VPN.

#include "core/credentials/MACAddress.h"
#include "core/drivers/RouterDriver.h"
#include "core/model/CarrowenModel.h"
#include "core/model/ModelEdit.h"
#include "core/records/AppLanguage.h"

#include <algorithm>

namespace carrowen {

namespace {

// A password as the model uses it: an empty text is no password.
std::optional<std::string> nonEmpty(std::optional<std::string> text) {
    // An engaged but empty text becomes nullopt, while nullopt and any non-empty text pass through
    // unchanged, so "" and no value both mean "no password" from here on.
    if (text && text->empty()) {
        return std::nullopt;
    }
    return text;
}

// Classifies a captured failure by rethrowing it: true only for a CarrowenError of kind
// alreadyOnRouter, false for any other kind or any other exception type.
bool isAlreadyOnRouter(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const CarrowenError& error) {
        return error.kind() == CarrowenError::Kind::alreadyOnRouter;
    } catch (...) {
        return false;
    }
}

} // namespace

// Claims the single working slot under the field lock, runs the handoff without that lock, then
// always clears isWorking. The claim and the clearing are announced separately, so observers see
// isWorking go true and later false.
bool CarrowenModel::handOff(std::optional<std::string> password, PasswordPrompt prompt,
                            std::optional<HandoffTarget> target,
                            std::optional<std::string> clonedMAC) {
    bool started = false;
    std::uint64_t run = 0;
    std::stop_source stop;
    Changes changes;
    edit(changes, [&](Edit& e) {
        const ModelState& s = e.state;
        // Another run holds the slot: started stays false, no field is touched and the call
        // returns false.
        if (s.isWorking) {
            return;
        }
        // Retry rule, for example: a handoff of "Lobby" failed, the laptop has since moved to
        // "Cafe", and the candidate shown is still "Lobby", so this call sends "Lobby" again
        // instead of capturing "Cafe". It applies only with no explicit target, a finished phase
        // and the laptop off the router's Wi-Fi.
        if (!target && s.phase.isFinished() && !s.isOnRouterWiFi() && s.pendingTarget &&
            s.candidateSSID() == s.pendingTarget->ssid &&
            (!s.currentNetwork || s.currentNetwork->ssid != s.pendingTarget->ssid)) {
            // The user sees the network that failed (or just went through) and is no longer
            // on it: hand that one over again rather than whatever this computer is on now.
            target = s.pendingTarget;
        }
        started = true;
        // Each run gets a new id and a new stop source. The id lets progress reports from an older
        // run be dropped. Replacing runStop_ means cancelHandOff reaches only this run. The local
        // copy shares its stop state with runStop_.
        run = ++runID_;
        runStop_ = std::stop_source();
        stop = runStop_;
        e.set(&ModelState::isWorking, true, ModelField::isWorking);
        // True when a target was passed in or taken from the pending one above. False means the
        // current network will be captured.
        e.set(&ModelState::runsChosenTarget, target.has_value(), ModelField::runsChosenTarget);
    });
    announce(changes);
    if (!started) {
        return false;
    }

    bool succeeded = false;
    try {
        succeeded = runHandOff(std::move(password), std::move(prompt), std::move(target),
                               std::move(clonedMAC), run, stop);
    } catch (...) {
        // Nothing below throws on purpose; whatever does must not leave the model working.
    }

    // Reached on success, on failure and after a swallowed exception alike, so a later handOff can
    // always claim the slot again.
    Changes finished;
    edit(finished, [](Edit& e) { e.set(&ModelState::isWorking, false, ModelField::isWorking); });
    announce(finished);
    return succeeded;
}

// Copies the settings, builds an engine from them and picks the network to send. That network is
// the chosen target, the captured current network, or the pending target after an alreadyOnRouter
// failure. The attempt is then stamped and the network sent, ending in handOffSucceeded or a
// failed phase.
bool CarrowenModel::runHandOff(std::optional<std::string> password, PasswordPrompt prompt,
                               std::optional<HandoffTarget> target,
                               std::optional<std::string> clonedMAC, std::uint64_t run,
                               std::stop_source stop) {
    const auto update = [this](auto&& change) {
        Changes changes;
        edit(changes, change);
        announce(changes);
    };

    // Copied under mutex_ and used without it, so a settings change during the run does not reach
    // this engine. The generation lets later writes tell whether the router changed in the
    // meantime.
    RouterSettings settings;
    bool cloneMAC = false;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        settings = state_.settings;
        cloneMAC = state_.cloneDeviceMAC;
        generation = routerGeneration_;
    }

    Handoff engine{settings, platform_, timing_, makeClient_, sleep_, clock_};
    // Engine progress only ever changes the phase. The check inside drops reports once this run
    // has finished or a newer run has started.
    const Handoff::Progress progress = [this, run](const HandoffStep& step) {
        Changes changes;
        edit(changes, [&](Edit& e) {
            // A late report of an earlier run must not overwrite the current one.
            if (e.state.isWorking && runID_ == run) {
                e.set(&ModelState::phase, Phase::working(step), ModelField::phase);
            }
        });
        announce(changes);
    };
    // Prompt order: the caller's prompt, then the default prompt given at construction, else an
    // empty optional, meaning no password.
    const PasswordPrompt ask = [this, prompt = std::move(prompt)](const std::string& ssid) {
        if (prompt) {
            return prompt(ssid);
        }
        if (defaultPrompt_) {
            return defaultPrompt_(ssid);
        }
        return std::optional<std::string>();
    };

    std::optional<HandoffResult> result;
    std::optional<CarrowenError> failure;
    {
        // The run stops when the caller's operation is cancelled or cancelHandOff is called.
        std::stop_callback link(Cancellation::currentToken(),
                                [stop]() mutable { stop.request_stop(); });
        // The callback above forwards a stop of the calling thread's token into `stop`, and this
        // scope runs the block under `stop`'s token. Either the caller's cancellation or
        // cancelHandOff therefore ends the run.
        CancellationScope scope(stop.get_token());
        try {
            // Resolves the password and MAC of a chosen target and publishes it as pendingTarget
            // before anything is sent. A failure later leaves that pending target in place for a
            // retry.
            const auto sendChosen = [&](const HandoffTarget& chosen) {
                const HandoffTarget prepared = prepareChosen(chosen, password, clonedMAC);
                update([&](Edit& e) {
                    e.set(&ModelState::pendingTarget, prepared, ModelField::pendingTarget);
                    e.set(&ModelState::phase, Phase::working(HandoffStep::reachingRouter()),
                          ModelField::phase);
                });
                return prepared;
            };

            HandoffTarget toSend;
            if (target) {
                toSend = sendChosen(*target);
            } else {
                // With no target, the phase shows readingNetwork while the engine captures the
                // current network. The engine tries the store's remembered password through
                // `remembered` and can ask the user through `ask`.
                update([](Edit& e) {
                    e.set(&ModelState::phase, Phase::working(HandoffStep::readingNetwork()),
                          ModelField::phase);
                });
                try {
                    const Handoff::PasswordLookup remembered = [this](const std::string& ssid) {
                        return store_->rememberedPassword(ssid);
                    };
                    toSend = engine.captureCurrentNetwork(remembered, ask, cloneMAC, progress);
                    update([&](Edit& e) {
                        e.set(&ModelState::pendingTarget, toSend, ModelField::pendingTarget);
                    });
                } catch (...) {
                    // On the router's Wi-Fi after a failure that asked the user to join it by
                    // hand: the network to send is the pending one, not the router's own.
                    const auto pending = pendingTarget();
                    // Rethrows to the outer catch any failure other than alreadyOnRouter, and also
                    // alreadyOnRouter when no target is pending. The outer catch turns it into the
                    // failure phase.
                    if (!pending || !isAlreadyOnRouter(std::current_exception())) {
                        throw;
                    }
                    // The fallback counts as a chosen target, so runsChosenTarget is set just as
                    // if the pending target had been passed in.
                    update([](Edit& e) {
                        e.set(&ModelState::runsChosenTarget, true, ModelField::runsChosenTarget);
                    });
                    toSend = sendChosen(*pending);
                }
            }

            // Stamped before sending, so autoHandoffCandidate holds this ssid back for offerPause
            // seconds whether the send succeeds or fails.
            update([&](Edit& e) {
                e.set(&ModelState::lastAttempt, LastAttempt{toSend.ssid, now()},
                      ModelField::lastAttempt);
            });
            // send either returns a result or throws into the catch below, so after the block
            // either result or failure holds a value.
            result = engine.send(toSend, progress);
        } catch (...) {
            failure = modelError(std::current_exception());
        }
    }

    if (result) {
        handOffSucceeded(*result, generation);
        return true;
    }
    update([&](Edit& e) {
        // The pending target stays, so that the same network can be tried again.
        e.set(&ModelState::phase, Phase::failed(*failure), ModelField::phase);
    });
    // Read again after a failure, so the network fields describe where the computer ended up after
    // the attempt.
    refreshNetwork();
    return false;
}

// Password precedence: the call's password, then the target's own, then the store's remembered one
// for non-open networks. For example, a call password of "" with a target password "abc" gives
// "abc". A secured network with neither uses the store. An open network with neither ends with no
// password.
HandoffTarget CarrowenModel::prepareChosen(HandoffTarget target,
                                           const std::optional<std::string>& password,
                                           const std::optional<std::string>& clonedMAC) const {
    if (auto given = nonEmpty(password)) {
        target.password = std::move(given);
    } else if (auto own = nonEmpty(target.password)) {
        target.password = std::move(own);
    } else if (target.security != CurrentNetwork::Security::open) {
        target.password = nonEmpty(store_->rememberedPassword(target.ssid));
    } else {
        target.password = std::nullopt;
    }
    // An address given with the call wins over the one the target carries; either way only
    // a well-formed address reaches the router.
    const auto mac = clonedMAC ? clonedMAC : target.clonedMAC;
    target.clonedMAC = mac ? MACAddress::normalize(*mac) : std::nullopt;
    return target;
}

// Remembers the password, then updates the router records and the stored lists under
// persistMutex_. It then reads the VPN, refreshes the network, sets justHandedOff and checks the
// internet, in that order.
void CarrowenModel::handOffSucceeded(const HandoffResult& result, std::uint64_t generation) {
    // Written first, whether or not the router is still the one the fields describe.
    store_->remember(result.usedPassword, result.ssid);
    {
        Changes changes;
        {
            // Held across both the field edit and the store writes, so no other persisting change
            // can interleave and leave the store with lists that differ from the fields.
            std::lock_guard persist(persistMutex_);
            bool current = false;
            bool knownChanged = false;
            std::optional<RouterSnapshot> snapshot;
            std::vector<std::string> recent;
            std::vector<std::string> known;
            edit(changes, [&](Edit& e) {
                e.set(&ModelState::pendingTarget, std::nullopt, ModelField::pendingTarget);
                // Records of the router only while it is still the one the fields describe.
                if (routerGeneration_ == generation) {
                    current = true;
                    e.set(&ModelState::router, RouterState::status(result.status),
                          ModelField::router);
                    rememberStatus(e, result.status);
                    noteUsed(e, result.ssid);
                    snapshot = e.state.lastRouter;
                    recent = e.state.recentSSIDs;
                    known = e.state.knownSSIDs;
                    // A newly used ssid goes to the front of the known list. An ssid already known
                    // keeps its place, and the store's known list is not rewritten.
                    if (std::find(known.begin(), known.end(), result.ssid) == known.end()) {
                        known.insert(known.begin(), result.ssid);
                        knownChanged = true;
                        e.set(&ModelState::knownSSIDs, known, ModelField::knownSSIDs);
                    }
                }
                // The phase becomes succeeded and pendingTarget is cleared in every case, even
                // when the router changed during the run.
                e.set(&ModelState::phase, Phase::succeeded(result), ModelField::phase);
            });
            // Writes the copies taken inside the edit, outside mutex_ but still under
            // persistMutex_.
            if (current) {
                store_->setLastRouter(snapshot);
                store_->setRecentSSIDs(recent);
                if (knownChanged) {
                    store_->setKnownSSIDs(known);
                }
            }
        }
        announce(changes);
    }

    // Skipped while a VPN switch is running, so setVPN's own readings are not overwritten here.
    if (!isSwitchingVPN()) {
        if (auto driver = client()) {
            readVPN(*driver, generation);
        }
    }
    refreshNetwork();
    {
        Changes changes;
        edit(changes,
             [](Edit& e) { e.set(&ModelState::justHandedOff, true, ModelField::justHandedOff); });
        announce(changes);
    }
    // Runs last, once justHandedOff is set and the network fields are current. It probes only
    // while on the router's Wi-Fi.
    checkInternet(now());
}

// Resolves the password before the run starts: the remembered one first, then the caller's or
// default prompt for non-open networks. The password travels inside the target, so prepareChosen
// keeps it and no one is asked again.
bool CarrowenModel::handOff(const CurrentNetwork& network, PasswordPrompt prompt) {
    if (isWorking()) {
        return false; // asking for a password now would be in vain
    }
    auto password = nonEmpty(store_->rememberedPassword(network.ssid));
    if (!password && network.security != CurrentNetwork::Security::open) {
        const PasswordPrompt& ask = prompt ? prompt : defaultPrompt_;
        if (ask) {
            password = nonEmpty(ask(network.ssid));
        }
    }
    // Passed as an explicit target, so runsChosenTarget becomes true and the capture of the
    // current network is skipped.
    HandoffTarget target{network.ssid, std::move(password), network.security, std::nullopt};
    return handOff(std::nullopt, std::move(prompt), std::move(target), std::nullopt);
}

// Acts only while a run is marked working; with no run it does nothing. The request goes to the
// stop source of the latest run.
void CarrowenModel::cancelHandOff() {
    std::lock_guard lock(mutex_);
    if (state_.isWorking) {
        runStop_.request_stop();
    }
}

// The network is treated as secured. With no remembered password, prepareChosen consults the store
// once more and the target goes out without one. No prompt is asked on this path, since only the
// capture of the current network uses one.
bool CarrowenModel::useKnownNetwork(const std::string& ssid) {
    HandoffTarget target{ssid, nonEmpty(store_->rememberedPassword(ssid)),
                         CurrentNetwork::Security::secured, std::nullopt};
    return handOff(std::nullopt, {}, std::move(target), std::nullopt);
}

// False when no network behind the router is known; otherwise that network is handed over as a
// known one.
bool CarrowenModel::reconnectHotelNetwork() {
    const auto network = hotelNetwork();
    if (!network) {
        return false;
    }
    return useKnownNetwork(*network);
}

// Drivers that do not manage saved networks only drop the ssid from the local list. Otherwise the
// router must answer within 2 seconds and remove the network first, and the local list changes
// only after that succeeds.
ModelResult<Done> CarrowenModel::forget(const std::string& ssid) {
    const auto removeFromList = [&] {
        Changes changes;
        {
            std::lock_guard persist(persistMutex_);
            std::vector<std::string> known;
            edit(changes, [&](Edit& e) {
                known = e.state.knownSSIDs;
                const auto found = std::find(known.begin(), known.end(), ssid);
                if (found != known.end()) {
                    known.erase(found);
                }
                // The store below is written with the list even when the ssid was not in it.
                e.set(&ModelState::knownSSIDs, known, ModelField::knownSSIDs);
            });
            store_->setKnownSSIDs(known);
        }
        announce(changes);
    };

    auto driver = client();
    if (driver && !driver->managesSavedNetworks()) {
        removeFromList();
        return Done{};
    }
    if (!driver || !driver->isReachable(2.0)) {
        return CarrowenError::notOnRouterNetwork();
    }
    try {
        driver->removeSaved(ssid);
    } catch (...) {
        return modelError(std::current_exception());
    }
    removeFromList();
    return Done{};
}

// The announcer is declared before the lock, so it is destroyed after persistMutex_ is released.
void CarrowenModel::ignore(const std::string& ssid) {
    Changes changes;
    ChangeAnnouncer announcer([&] { announce(changes); });
    std::lock_guard persist(persistMutex_);
    std::optional<std::vector<std::string>> ignored;
    edit(changes, [&](Edit& e) {
        const auto& list = e.state.ignoredSSIDs;
        // Duplicates are not added, and the store is written only when the list actually grew.
        if (std::find(list.begin(), list.end(), ssid) == list.end()) {
            ignored = list;
            ignored->push_back(ssid);
            e.set(&ModelState::ignoredSSIDs, *ignored, ModelField::ignoredSSIDs);
        }
    });
    if (ignored) {
        store_->setIgnoredSSIDs(*ignored);
    }
}

void CarrowenModel::unignore(const std::string& ssid) {
    Changes changes;
    ChangeAnnouncer announcer([&] { announce(changes); });
    std::lock_guard persist(persistMutex_);
    std::vector<std::string> ignored;
    edit(changes, [&](Edit& e) {
        ignored = e.state.ignoredSSIDs;
        // Removes every occurrence. The store is written even when nothing was removed.
        std::erase(ignored, ssid);
        e.set(&ModelState::ignoredSSIDs, ignored, ModelField::ignoredSSIDs);
    });
    store_->setIgnoredSSIDs(ignored);
}

// Stamps the offered ssid with the current time, which keeps autoHandoffCandidate from offering it
// again for offerPause seconds.
void CarrowenModel::noteOffered(const std::string& ssid) {
    Changes changes;
    edit(changes, [&](Edit& e) {
        e.set(&ModelState::lastAttempt, LastAttempt{ssid, now()}, ModelField::lastAttempt);
    });
    announce(changes);
}

// Gives the current network's ssid only when auto mode is on and setup is done. A router SSID must
// be set, no run may be working, and the laptop must be on a network other than the router's
// Wi-Fi. For example, an ssid offered 300 seconds ago gives nothing; 600 or more seconds later it
// is offered again.
std::optional<std::string> CarrowenModel::autoHandoffCandidate(Date now) const {
    const ModelState s = state();
    if (s.autoMode == AutoMode::off || s.needsSetup() || s.settings.trimmedSSID().empty() ||
        s.isWorking || !s.currentNetwork || s.isOnRouterWiFi()) {
        return std::nullopt;
    }
    const std::string& ssid = s.currentNetwork->ssid;
    if (std::find(s.ignoredSSIDs.begin(), s.ignoredSSIDs.end(), ssid) != s.ignoredSSIDs.end()) {
        return std::nullopt;
    }
    if (s.lastAttempt && s.lastAttempt->ssid == ssid &&
        std::chrono::duration<double>(now - s.lastAttempt->date).count() < offerPause) {
        return std::nullopt;
    }
    return ssid;
}

// Does nothing while a run is working, so the running phase is not replaced. Otherwise it returns
// to idle and drops the pending target, which also turns off the retry in handOff.
void CarrowenModel::dismissResult() {
    Changes changes;
    edit(changes, [](Edit& e) {
        if (!e.state.isWorking) {
            e.set(&ModelState::phase, Phase::idle(), ModelField::phase);
            e.set(&ModelState::pendingTarget, std::nullopt, ModelField::pendingTarget);
        }
    });
    announce(changes);
}

void CarrowenModel::forgetPendingTarget() {
    Changes changes;
    edit(changes, [](Edit& e) {
        e.set(&ModelState::pendingTarget, std::nullopt, ModelField::pendingTarget);
    });
    announce(changes);
}

bool CarrowenModel::addRouter(const RouterSettings& settings) {
    setSettings(settings);
    return true;
}

// Refuses an unknown id or a request made while a handoff runs. Otherwise it makes that router
// active and refreshes network, router and internet.
bool CarrowenModel::switchRouter(const std::string& id) {
    const ModelState s = state();
    const auto found = std::find_if(s.routers.begin(), s.routers.end(),
                                    [&](const RouterSettings& router) { return router.id == id; });
    if (found == s.routers.end() || s.isWorking) {
        return false;
    }
    setSettings(*found);
    refresh();
    return true;
}

// The persist lock covers the store deletion, the re-read router list and any settings reload, so
// the fields end up matching the store.
void CarrowenModel::deleteRouter(const std::string& id) {
    Changes changes;
    ChangeAnnouncer announcer([&] { announce(changes); });
    std::lock_guard persist(persistMutex_);
    const ModelState s = state();
    const bool exists = std::any_of(s.routers.begin(), s.routers.end(),
                                    [&](const RouterSettings& router) { return router.id == id; });
    // The last router stays: the application always has one to work with.
    if (s.routers.size() < 2 || !exists) {
        return;
    }
    store_->deleteRouter(id);
    auto routers = store_->routers();
    edit(changes,
         [&](Edit& e) { e.set(&ModelState::routers, std::move(routers), ModelField::routers); });
    // Deleting the active router applies whatever settings the store now loads, which makes
    // another router active.
    if (s.settings.id == id) {
        applySettings(store_->loadSettings(), changes);
    }
}

// Works on a copy of the settings. The status is shown only if the router has not changed since
// the copy, but the summary is returned either way.
ModelResult<std::string> CarrowenModel::testRouter() {
    RouterSettings settings;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        settings = state_.settings;
        generation = routerGeneration_;
    }
    // An empty admin password counts as not configured, and no driver is made.
    if (settings.adminPassword.empty()) {
        return CarrowenError::routerNotConfigured();
    }
    RepeaterStatus status;
    try {
        // A fresh driver: the test must sign in anew, not reuse a session.
        auto driver = makeClient_(settings);
        if (!driver) {
            return CarrowenError::routerUnreachable(settings.host);
        }
        driver->login();
        status = driver->repeaterStatus();
    } catch (...) {
        return modelError(std::current_exception());
    }
    Changes changes;
    edit(changes, [&](Edit& e) {
        if (routerGeneration_ == generation) {
            e.set(&ModelState::router, RouterState::status(status), ModelField::router);
        }
    });
    announce(changes);
    return L("Accesso riuscito. ", "Signed in. ") + status.summary();
}

// Empty on any problem: setup incomplete, no driver, no answer within 1.5 seconds, or a failed
// scan. Names repeated by the scan are kept.
std::vector<std::string> CarrowenModel::networksNearRouter() {
    if (needsSetup()) {
        return {};
    }
    auto driver = client();
    if (!driver || !driver->isReachable(1.5)) {
        return {};
    }
    std::vector<std::string> names;
    try {
        for (const auto& network : driver->scan()) {
            names.push_back(network.ssid);
        }
    } catch (...) {
        return {};
    }
    return names;
}

// isSwitchingVPN is claimed and released under the field lock around switchVPN. A second call
// during a switch returns nothing at once and switches nothing. Without setup, routerNotConfigured
// is both stored in vpnError and returned.
std::optional<CarrowenError> CarrowenModel::setVPN(bool on) {
    std::optional<CarrowenError> result;
    bool proceed = false;
    Changes changes;
    edit(changes, [&](Edit& e) {
        if (e.state.needsSetup()) {
            result = CarrowenError::routerNotConfigured();
            e.set(&ModelState::vpnError, result, ModelField::vpnError);
            return;
        }
        if (e.state.isSwitchingVPN) {
            return; // one switch at a time; this one changes nothing
        }
        proceed = true;
        e.set(&ModelState::isSwitchingVPN, true, ModelField::isSwitchingVPN);
    });
    announce(changes);
    if (!proceed) {
        return result;
    }

    result = switchVPN(on);

    Changes finished;
    edit(finished, [&](Edit& e) {
        e.set(&ModelState::isSwitchingVPN, false, ModelField::isSwitchingVPN);
        // Always overwritten with the outcome, so a successful switch clears an earlier error.
        e.set(&ModelState::vpnError, result, ModelField::vpnError);
    });
    announce(finished);
    return result;
}

// The generation is read once. Statuses are shown only while the router the fields describe is
// still this one.
std::optional<CarrowenError> CarrowenModel::switchVPN(bool on) {
    const std::uint64_t generation = routerGeneration();
    const auto show = [&](const VPNStatus& status) {
        Changes changes;
        edit(changes, [&](Edit& e) {
            if (routerGeneration_ == generation) {
                e.set(&ModelState::vpn, status, ModelField::vpn);
                e.set(&ModelState::vpnIssue, std::nullopt, ModelField::vpnIssue);
            }
        });
        announce(changes);
    };

    auto driver = client();
    if (!driver || !driver->isReachable(2.0)) {
        return CarrowenError::notOnRouterNetwork();
    }
    try {
        VPNStatus status = driver->setVPN(on);
        show(status);
        // A tunnel takes a few seconds to come up: follow it for a while so that the user
        // sees it arrive, then leave the last status shown.
        for (int read = 0; on && status.state == VPNStatus::State::connecting && read < vpnPolls;
             ++read) {
            sleep_(1);
            if (auto next = driver->vpnStatus(); next && *next != status) {
                status = *next;
                show(status);
            }
        }
    } catch (...) {
        return modelError(std::current_exception());
    }
    return std::nullopt;
}

} // namespace carrowen
