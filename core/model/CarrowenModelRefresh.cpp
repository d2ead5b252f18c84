// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The refresh cycle of the model: the network this computer is on, the router, the internet
// behind it, and reloading from the store.

#include "core/drivers/RouterDriver.h"
#include "core/model/CarrowenModel.h"
#include "core/model/ModelEdit.h"

namespace carrowen {

// The network is read first so that the internet check sees the current network just stored. The
// router is read before the check so that noteInternet can name the hotel network from a fresh
// router status.
void CarrowenModel::refresh() {
    refreshNetwork();
    refreshRouter();
    checkInternet(now());
}

void CarrowenModel::refreshNetwork() {
    std::optional<CurrentNetwork> network;
    std::optional<CarrowenError> issue;
    // If there is no network, or anything is thrown, currentNetwork ends up empty and networkIssue
    // is set. A thrown CarrowenError keeps its own kind, and any other exception becomes
    // notOnWiFi. A successful read leaves issue empty, which clears an older issue.
    try {
        network = platform_->currentNetwork();
        if (!network) {
            issue = CarrowenError::notOnWiFi();
        }
    } catch (const CarrowenError& error) {
        issue = error;
    } catch (...) {
        issue = CarrowenError::notOnWiFi();
    }

    Changes changes;
    // Both fields change in one edit, so observers never see a new network next to the previous
    // issue.
    edit(changes, [&](Edit& e) {
        e.set(&ModelState::currentNetwork, std::move(network), ModelField::currentNetwork);
        e.set(&ModelState::networkIssue, std::move(issue), ModelField::networkIssue);
    });
    announce(changes);
}

void CarrowenModel::refreshRouter() {
    bool notSetUp = false;
    std::uint64_t generation = 0;
    Changes changes;
    edit(changes, [&](Edit& e) {
        // The generation is read under the same lock as the setup decision. Each later write
        // compares it with routerGeneration_, which reloadFromStore raises when the router's id,
        // kind or host changes.
        generation = routerGeneration_;
        // needsSetup means there is no admin password. In that case the router, vpn and vpnIssue
        // are set, and the method returns without contacting any driver.
        if (e.state.needsSetup()) {
            notSetUp = true;
            e.set(&ModelState::router, RouterState::notConfigured(), ModelField::router);
            e.set(&ModelState::vpn, std::nullopt, ModelField::vpn);
            e.set(&ModelState::vpnIssue, VPNIssue::outOfReach(), ModelField::vpnIssue);
        } else if (e.state.router.kind() != RouterState::Kind::status) {
            // A status already shown stays while it is checked again.
            e.set(&ModelState::router, RouterState::checking(), ModelField::router);
        }
    });
    // Changes are announced outside edit because edit holds mutex_, and observers may call back
    // into the model.
    announce(changes);
    if (notSetUp) {
        return;
    }

    // Applies an answer only while it still describes the router the fields show: a switch
    // of router during the wait makes the answer stale.
    const auto applyIfCurrent = [&](auto&& change) {
        Changes applied;
        edit(applied, [&](Edit& e) {
            if (routerGeneration_ == generation) {
                change(e);
            }
        });
        announce(applied);
    };

    auto driver = client();
    // A missing client or a failed reachability probe produces the same router and VPN fields as
    // the setup case, and no status is requested.
    if (!driver || !driver->isReachable(1.5)) {
        applyIfCurrent([](Edit& e) {
            e.set(&ModelState::router, RouterState::unreachable(), ModelField::router);
            e.set(&ModelState::vpn, std::nullopt, ModelField::vpn);
            e.set(&ModelState::vpnIssue, VPNIssue::outOfReach(), ModelField::vpnIssue);
        });
        return;
    }

    RepeaterStatus status;
    try {
        status = driver->repeaterStatus();
    } catch (...) {
        // Only the router field takes the failure text. vpn and vpnIssue keep what they held
        // before.
        const std::string text = failureText(std::current_exception());
        applyIfCurrent([&](Edit& e) {
            e.set(&ModelState::router, RouterState::error(text), ModelField::router);
        });
        return;
    }

    {
        Changes applied;
        {
            // persistMutex_ is held across the edit and the store writes. Other operations that
            // take it, such as noteInternet and reloadFromStore, therefore cannot come between a
            // state change and its save.
            std::lock_guard persist(persistMutex_);
            bool current = false;
            bool used = false;
            std::optional<RouterSnapshot> snapshot;
            std::vector<std::string> recent;
            edit(applied, [&](Edit& e) {
                if (routerGeneration_ != generation) {
                    return;
                }
                current = true;
                e.set(&ModelState::router, RouterState::status(status), ModelField::router);
                rememberStatus(e, status);
                // The snapshot is copied after rememberStatus, so what is saved is whatever that
                // call left in lastRouter. Copies made here let the store calls run without
                // mutex_.
                snapshot = e.state.lastRouter;
                // Only a connected status that has an SSID counts as use. recent is copied after
                // noteUsed has updated it.
                if (status.isConnected() && status.ssid) {
                    noteUsed(e, *status.ssid);
                    used = true;
                    recent = e.state.recentSSIDs;
                }
            });
            // A stale answer changes neither the state nor the store.
            if (current) {
                store_->setLastRouter(snapshot);
                if (used) {
                    store_->setRecentSSIDs(recent);
                }
            }
        }
        // Announced after the persist lock's scope has closed.
        announce(applied);
    }

    if (driver->managesSavedNetworks()) {
        try {
            // The SSIDs are collected before any lock is taken, so the driver call runs with
            // neither mutex held.
            std::vector<std::string> ssids;
            for (const auto& saved : driver->savedNetworks()) {
                ssids.push_back(saved.ssid);
            }
            Changes applied;
            {
                std::lock_guard persist(persistMutex_);
                bool current = false;
                edit(applied, [&](Edit& e) {
                    if (routerGeneration_ == generation) {
                        current = true;
                        e.set(&ModelState::knownSSIDs, ssids, ModelField::knownSSIDs);
                    }
                });
                if (current) {
                    store_->setKnownSSIDs(ssids);
                }
            }
            announce(applied);
        } catch (...) {
            // The list the router could not give stays as it was.
        }
    }

    // During a VPN switch the VPN is not read, so vpn and vpnIssue keep their values until a later
    // refresh.
    if (!isSwitchingVPN()) {
        readVPN(*driver, generation);
    }
}

// An empty status means no VPN is configured. A thrown failure clears vpn and stores its text as
// an unreadable issue. A status that reads clears any older issue.
void CarrowenModel::readVPN(RouterDriver& driver, std::uint64_t generation) {
    std::optional<VPNStatus> status;
    std::optional<VPNIssue> issue;
    try {
        status = driver.vpnStatus();
        if (!status) {
            issue = VPNIssue::notConfigured();
        }
    } catch (...) {
        issue = VPNIssue::unreadable(failureText(std::current_exception()));
    }
    Changes changes;
    edit(changes, [&](Edit& e) {
        if (routerGeneration_ != generation) {
            return;
        }
        e.set(&ModelState::vpn, std::move(status), ModelField::vpn);
        e.set(&ModelState::vpnIssue, std::move(issue), ModelField::vpnIssue);
    });
    announce(changes);
}

std::optional<InternetCheck> CarrowenModel::checkInternet(Date now) {
    // Off the router's Wi-Fi the method clears internet, returns empty and leaves justHandedOff
    // untouched.
    if (!isOnRouterWiFi()) {
        // Only a check made behind the router says anything about the router's network.
        Changes changes;
        edit(changes,
             [](Edit& e) { e.set(&ModelState::internet, std::nullopt, ModelField::internet); });
        announce(changes);
        return std::nullopt;
    }
    // The platform check runs with no lock held.
    const InternetCheck result = platform_->checkInternet();
    noteInternet(result, now);
    return result;
}

void CarrowenModel::noteInternet(const InternetCheck& check, Date now) {
    Changes changes;
    // The announcer is declared before the lock guard, so it is destroyed after the lock is
    // released. It announces the changes from both edits together.
    ChangeAnnouncer announcer([&] { announce(changes); });
    std::lock_guard persist(persistMutex_);

    std::optional<InternetCheck> previous;
    std::optional<std::string> network;
    bool handedOff = false;
    edit(changes, [&](Edit& e) {
        // The previous check is captured in the same edit that replaces it, so the login record
        // compares the new check with the one it displaced.
        previous = e.state.internet;
        e.set(&ModelState::internet, check, ModelField::internet);
        network = e.state.hotelNetwork();
        handedOff = e.state.justHandedOff;
    });

    // With no connected router and no lastRouter there is no hotel network, and no record is
    // touched. The first record for a network starts from a default, and it is saved only when
    // updated returns a value.
    if (network) {
        const HotelLoginSession record =
            store_->loginSession(*network).value_or(HotelLoginSession{});
        if (auto updated = record.updated(previous, check, handedOff, now)) {
            store_->setLoginSession(*updated, *network);
        }
    }
    // The flag is cleared after every noted check, so only the first check after a handoff sees it
    // set.
    edit(changes,
         [](Edit& e) { e.set(&ModelState::justHandedOff, false, ModelField::justHandedOff); });
}

void CarrowenModel::reloadFromStore() {
    Changes changes;
    ChangeAnnouncer announcer([&] { announce(changes); });
    std::lock_guard persist(persistMutex_);

    // Everything is read first and applied in one step; nothing read here is saved back.
    auto routers = store_->routers();
    RouterSettings loaded = store_->loadSettings();
    auto known = store_->knownSSIDs();
    auto recent = store_->recentSSIDs();
    auto snapshot = store_->lastRouter();
    auto ignored = store_->ignoredSSIDs();
    const AutoMode mode = store_->autoMode();
    const bool clone = store_->cloneDeviceMAC();

    edit(changes, [&](Edit& e) {
        // With no router stored the store answers a fresh default with a new id on every
        // read: the unsaved settings in hand are that default already.
        const bool nothingStored = routers.empty();
        e.set(&ModelState::routers, std::move(routers), ModelField::routers);
        // Settings are compared only when routers are stored. A change of id, kind or host raises
        // routerGeneration_, which discards refresh answers still in flight. It also resets the
        // router and VPN fields. Any other difference, for example only wifiSSID, keeps the router
        // state but still replaces settings and drops the cached client.
        if (!nothingStored && loaded != e.state.settings) {
            const RouterSettings& old = e.state.settings;
            if (loaded.id != old.id || loaded.kind != old.kind || loaded.host != old.host) {
                ++routerGeneration_;
                // The router state becomes notConfigured when the loaded router has no admin
                // password, and unknown otherwise.
                e.set(&ModelState::router,
                      loaded.adminPassword.empty() ? RouterState::notConfigured()
                                                   : RouterState::unknown(),
                      ModelField::router);
                e.set(&ModelState::vpn, std::nullopt, ModelField::vpn);
                e.set(&ModelState::vpnIssue, std::nullopt, ModelField::vpnIssue);
                // A handoff that is working keeps its pending target.
                if (!e.state.isWorking) {
                    e.set(&ModelState::pendingTarget, std::nullopt, ModelField::pendingTarget);
                }
            }
            e.set(&ModelState::settings, loaded, ModelField::settings);
            // Drops the client built for the old settings and raises settingsGeneration_.
            cachedClient_.reset();
            ++settingsGeneration_;
        }
        // These fields are always written. set skips equal values, so unchanged ones produce no
        // notification.
        e.set(&ModelState::knownSSIDs, std::move(known), ModelField::knownSSIDs);
        e.set(&ModelState::recentSSIDs, std::move(recent), ModelField::recentSSIDs);
        e.set(&ModelState::lastRouter, std::move(snapshot), ModelField::lastRouter);
        e.set(&ModelState::ignoredSSIDs, std::move(ignored), ModelField::ignoredSSIDs);
        e.set(&ModelState::autoMode, mode, ModelField::autoMode);
        e.set(&ModelState::cloneDeviceMAC, clone, ModelField::cloneDeviceMAC);
    });
}

} // namespace carrowen
