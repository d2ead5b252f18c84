// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/handoff/Handoff.h"

#include "core/concurrency/Cancellation.h"
#include "core/credentials/MACAddress.h"
#include "core/drivers/RouterDriver.h"
#include "core/text/Text.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace carrowen {

namespace {

// An empty Progress callback is allowed; the step is then simply not reported.
void report(const Handoff::Progress& progress, const HandoffStep& step) {
    if (progress) {
        progress(step);
    }
}

// A non-empty answer is the password; an empty or absent one means none.
std::optional<std::string> nonEmpty(std::optional<std::string> answer) {
    if (answer && answer->empty()) {
        return std::nullopt;
    }
    return answer;
}

// Cancellation can arrive in two forms, as a CancellationError or as a CarrowenError of kind
// cancelled. Both must end the handoff, so every catch checks for both.
bool isCancellation(const CarrowenError& error) {
    return error.kind() == CarrowenError::Kind::cancelled;
}

// Runs an optional router query: its failure only means "nothing known", but a cancelled
// operation still ends the handoff.
template <class Query> auto ignoringFailure(Query query) -> std::optional<decltype(query())> {
    // Any other CarrowenError or std::exception becomes nullopt. An exception not derived from
    // std::exception still escapes.
    try {
        return query();
    } catch (const CancellationError&) {
        throw;
    } catch (const CarrowenError& error) {
        if (isCancellation(error)) {
            throw;
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Seconds converted into a number of polls, kept within a sane range so that an absurd
// setting cannot overflow the counter.
long long pollsFor(double seconds, double step) {
    // The count is rounded up, so 150 s at a 2 s step gives 75 polls and 0.5 s gives 1. The
    // negated test sends zero, negative and NaN results to 0, and the cap stops a huge setting
    // from overflowing the cast.
    double polls = std::ceil(seconds / step);
    if (!(polls > 0)) {
        return 0;
    }
    return static_cast<long long>(std::min(polls, 1e9));
}

bool isAway(WiFiPresence presence) {
    return presence == WiFiPresence::elsewhere || presence == WiFiPresence::offWiFi;
}

HandoffTarget capture(const Handoff& handoff, const Handoff::PasswordLookup& remembered,
                      const Handoff::PasswordLookup& prompt, bool cloneMAC,
                      const Handoff::Progress& progress) {
    report(progress, HandoffStep::readingNetwork());
    auto current = handoff.platform->currentNetwork();
    if (!current) {
        throw CarrowenError::notOnWiFi();
    }
    auto routerSSID = trimmed(handoff.settings.wifiSSID);
    // The settings SSID is trimmed before comparing. An empty router SSID never matches, so an
    // unconfigured router cannot trigger alreadyOnRouter.
    if (!routerSSID.empty() && routerSSID == current->ssid) {
        throw CarrowenError::alreadyOnRouter(routerSSID);
    }

    HandoffTarget target;
    target.ssid = current->ssid;
    target.security = current->security;
    if (current->security != CurrentNetwork::Security::open) {
        auto mine = remembered ? remembered(current->ssid) : std::nullopt;
        if (mine) {
            // The application's own memory wins, an empty entry included: the user told
            // us this network has no password.
            target.password = nonEmpty(mine);
        } else {
            // When the prompt is absent or returns nothing, the password stays empty. send() then
            // decides whether that is acceptable.
            report(progress, HandoffStep::readingPassword(current->ssid));
            auto known = handoff.platform->knownPassword(current->ssid);
            if (known) {
                target.password = nonEmpty(known);
            } else if (prompt) {
                target.password = nonEmpty(prompt(current->ssid));
            }
        }
    }
    if (cloneMAC) {
        // The MAC is cloned only when the platform reports one; otherwise clonedMAC stays empty
        // even though cloneMAC was asked for.
        if (auto address = handoff.platform->currentMACAddress()) {
            target.clonedMAC = MACAddress::normalize(*address);
        }
    }
    return target;
}

HandoffResult sendTo(const Handoff& handoff, const HandoffTarget& target,
                     const Handoff::Progress& progress) {
    const auto& settings = handoff.settings;
    const auto& timing = handoff.timing;
    auto& platform = *handoff.platform;

    // Phase 1: reach the router, from here or from its own Wi-Fi.
    if (settings.adminPassword.empty()) {
        throw CarrowenError::routerNotConfigured();
    }
    auto client = handoff.makeClient(settings);
    if (!client) {
        throw CarrowenError::routerUnreachable(trimmed(settings.host));
    }
    const auto host = client->displayHost();
    const auto routerSSID = trimmed(settings.wifiSSID);
    // An empty router Wi-Fi password is passed to join() as nullopt, which means no key.
    const std::optional<std::string> routerPassword =
        settings.wifiPassword.empty() ? std::nullopt : std::optional(settings.wifiPassword);

    report(progress, HandoffStep::reachingRouter());
    Cancellation::checkCancelled();
    // Whether the router was reachable before any join is recorded here. It becomes
    // joinedRouterWiFi in the result.
    const bool startedReachable = client->isReachable();
    if (!startedReachable) {
        if (routerSSID.empty()) {
            throw CarrowenError::routerWiFiNotConfigured();
        }
        report(progress, HandoffStep::joiningRouterWiFi(routerSSID));
        platform.join(routerSSID, routerPassword);
        // At least one probe is made. Each probe waits up to 2 s and is followed by a 1 s sleep,
        // so 5 attempts take about 15 s at most.
        const int attempts = std::max(timing.reachAttempts, 1);
        bool reached = false;
        for (int attempt = 0; attempt < attempts && !reached; ++attempt) {
            Cancellation::checkCancelled();
            reached = client->isReachable(2.0);
            if (!reached) {
                handoff.sleep(1);
            }
        }
        if (!reached) {
            throw CarrowenError::routerUnreachable(host);
        }
    }
    report(progress, HandoffStep::loggingIn());
    client->login();

    // Phase 2: decide which password the router gets.
    auto password = target.password;
    bool isSaved = false;
    // If listing the saved networks fails, isSaved stays false. An already-saved network lets the
    // router keep its stored key when nothing was captured.
    if (auto saved = ignoringFailure([&] { return client->savedNetworks(); })) {
        auto entry = std::find_if(saved->begin(), saved->end(),
                                  [&](const SavedNetwork& n) { return n.ssid == target.ssid; });
        if (entry != saved->end()) {
            isSaved = true;
            if (!target.password) {
                password = entry->key;
            }
        }
    }
    report(progress, HandoffStep::scanning());
    auto scanned =
        ignoringFailure([&] { return client->scan(); }).value_or(std::vector<ScannedNetwork>{});
    // The pointer stays valid because it points into scanned, which lives until the function
    // returns. Among duplicates of the SSID, the entry with the highest signal wins.
    const ScannedNetwork* strongest = nullptr;
    for (const auto& network : scanned) {
        if (network.ssid == target.ssid && (!strongest || network.signal > strongest->signal)) {
            strongest = &network;
        }
    }
    const bool found = strongest != nullptr;
    // When the network was not found in the scan and was not captured as secured, it is sent
    // without a key. In that case manual mode is used (see !found below).
    if (found && !strongest->encrypted) {
        // An open network takes no key, whatever was captured for it.
        password = std::nullopt;
    } else if (found || target.security == CurrentNetwork::Security::secured) {
        if (!password && !isSaved) {
            throw CarrowenError::passwordNeeded(target.ssid);
        }
    }
    report(progress, HandoffStep::sending(target.ssid));
    client->connect(target.ssid, password, !found, target.clonedMAC);

    // Phase 3: wait for the router, keeping this computer on its Wi-Fi.
    const double step = std::max(timing.pollInterval, 0.1);
    const long long maxPolls =
        std::max(1LL, pollsFor(std::max(timing.connectTimeout, client->handoffTimeout()), step));
    const long long failurePolls = pollsFor(timing.failureGrace, step);
    // This is 90 seconds of polls, 45 at a 2 s step, during which a restarting router's status is
    // ignored until it first goes silent.
    const long long settlePolls = pollsFor(90, step);
    const bool restarts = client->restartsToApply();
    // A router that restarts to apply is expected to drop its Wi-Fi, so rejoining waits at least
    // 60 s. Its status is not believed until trustStatus turns true.
    double rejoinDelay = restarts ? std::max(60.0, timing.rejoinAfter) : timing.rejoinAfter;
    bool trustStatus = !restarts;
    // fresh means no absence window is open. awaySince is when the current window began. rejoins
    // counts rejoin attempts, successful or not.
    bool fresh = true;
    WiFiPresence lastPresence = WiFiPresence::on;
    double awaySince = 0;
    int rejoins = 0;

    const auto waiting = restarts ? HandoffStep::routerRestarting(target.ssid)
                                  : HandoffStep::waitingForRouter(target.ssid);
    report(progress, waiting);

    const auto timedOut = [&] { return CarrowenError::connectTimedOut(target.ssid); };
    const auto gaveUpAway = [&](WiFiPresence presence) {
        return isAway(presence) ? CarrowenError::leftRouterWiFi(routerSSID) : timedOut();
    };

    for (long long n = 1; n <= maxPolls; ++n) {
        const bool last = n == maxPolls;
        Cancellation::checkCancelled();
        handoff.sleep(timing.pollInterval);

        WiFiPresence presence = lastPresence;
        // The platform is asked again only when the previous poll left us away; otherwise the last
        // known presence is assumed.
        if (!fresh && isAway(lastPresence)) {
            presence = platform.presence(routerSSID);
        }
        std::optional<RepeaterStatus> status;
        // While this computer is on another network, the router cannot be asked at all.
        if (presence != WiFiPresence::elsewhere) {
            status = ignoringFailure([&] { return client->repeaterStatus(); });
        }

        if (status) {
            // Settling covers polls 1 through settlePolls while the status is untrusted.
            const bool settling = !trustStatus && n - 1 < settlePolls;
            if (!settling) {
                if (status->ssid == target.ssid && status->isConnected()) {
                    return HandoffResult{target.ssid, *status, !startedReachable, password};
                }
                if (status->state == RepeaterStatus::State::failed &&
                    (!status->ssid || *status->ssid == target.ssid) && n - 1 >= failurePolls) {
                    throw CarrowenError::connectFailed(target.ssid);
                }
            }
            // A restarting router still reports its old link; anything else just means
            // "not yet". Either way the router answered, so nobody is away.
            fresh = true;
            lastPresence = WiFiPresence::on;
            awaySince = 0;
            if (last) {
                throw timedOut();
            }
            continue;
        }

        // The router is silent (or cannot be asked from where we are): it has begun to
        // restart, so whatever it reports from now on is believed.
        trustStatus = true;
        // Without a router SSID there is nothing to rejoin, so the loop just keeps polling until
        // it times out.
        if (routerSSID.empty()) {
            if (last) {
                throw timedOut();
            }
            continue;
        }
        double absentSince = awaySince;
        // A fresh window starts timing now. Otherwise the window keeps its earlier start, so
        // absence accumulates across polls.
        if (fresh) {
            absentSince = handoff.clock();
            presence = platform.presence(routerSSID);
        } else if (presence == WiFiPresence::on) {
            presence = platform.presence(routerSSID);
        }
        const bool rejoin = [&] {
            // A rejoin is never attempted while on the router's Wi-Fi, and no more than four
            // rejoins are made. The wait threshold is longer with no Wi-Fi at all: rejoinDelay 60
            // with offWiFiGrace 90 gives 90 s.
            if (presence == WiFiPresence::on || rejoins > 3) {
                return false;
            }
            const double threshold = presence == WiFiPresence::offWiFi
                                         ? std::max(rejoinDelay, timing.offWiFiGrace)
                                         : rejoinDelay;
            return handoff.clock() - absentSince >= threshold;
        }();
        if (!rejoin) {
            if (last) {
                throw gaveUpAway(presence);
            }
            lastPresence = presence;
            awaySince = absentSince;
            fresh = false;
            continue;
        }

        report(progress, HandoffStep::joiningRouterWiFi(routerSSID));
        // A declined join ends the handoff as having left the router's Wi-Fi. A manual-join
        // request and cancellation propagate unchanged. Any other failure counts as an attempt,
        // doubles the delay (60, then 120, then 240 s) and restarts the absence window.
        try {
            platform.join(routerSSID, routerPassword);
        } catch (const CancellationError&) {
            throw;
        } catch (const CarrowenError& error) {
            if (error.kind() == CarrowenError::Kind::joinDeclined) {
                throw CarrowenError::leftRouterWiFi(routerSSID);
            }
            if (error.kind() == CarrowenError::Kind::joinRouterManually || isCancellation(error)) {
                throw;
            }
            const double now = handoff.clock();
            report(progress, waiting);
            if (last) {
                throw gaveUpAway(presence);
            }
            ++rejoins;
            rejoinDelay *= 2;
            lastPresence = presence;
            awaySince = now;
            fresh = false;
            continue;
        }
        // After a successful join, presence is assumed to be on. The next silent poll asks the
        // platform again and measures from this moment.
        const double now = handoff.clock();
        report(progress, waiting);
        if (last) {
            throw timedOut();
        }
        ++rejoins;
        lastPresence = WiFiPresence::on;
        awaySince = now;
        fresh = false;
    }
    throw timedOut();
}

} // namespace

void Handoff::defaultSleep(double seconds) {
    Cancellation::sleepFor(seconds);
}

// CLOCK_BOOTTIME is monotonic and keeps counting while the system is suspended.
double Handoff::defaultClock() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// A CancellationError is turned into CarrowenError::cancelled, so callers only ever see
// CarrowenError.
HandoffTarget Handoff::captureCurrentNetwork(const PasswordLookup& remembered,
                                             const PasswordLookup& prompt, bool cloneMAC,
                                             const Progress& progress) const {
    try {
        return capture(*this, remembered, prompt, cloneMAC, progress);
    } catch (const CancellationError&) {
        throw CarrowenError::cancelled();
    }
}

HandoffResult Handoff::send(const HandoffTarget& target, const Progress& progress) const {
    try {
        return sendTo(*this, target, progress);
    } catch (const CancellationError&) {
        throw CarrowenError::cancelled();
    }
}

} // namespace carrowen
