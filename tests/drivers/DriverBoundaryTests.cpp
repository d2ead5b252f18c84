// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/concurrency/Cancellation.h"
#include "core/drivers/DriverBoundary.h"
#include "core/drivers/asus/AsusClient.h"
#include "core/drivers/openwrt/OpenWrtClient.h"
#include "core/transport/HTTPTransport.h"
#include "core/transport/RPCTransport.h"
#include "core/transport/TransportError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

using namespace carrowen;

namespace {

// Runs the failure and passes whatever it throws through rethrowTranslated with the host
// "router.lan", then returns the CarrowenError that comes out. If nothing is thrown, the test
// fails and the cancelled error is returned only so that the function returns something.
CarrowenError translated(const std::function<void()>& failure) {
    try {
        try {
            failure();
        } catch (...) {
            DriverBoundary::rethrowTranslated("router.lan");
        }
    } catch (const CarrowenError& error) {
        return error;
    }
    ADD_FAILURE() << "nothing thrown";
    return CarrowenError::cancelled();
}

// A transport whose first exchange waits until released; every exchange is counted.
class HeldTransport : public RPCTransport, public HTTPTransport {
public:
    // Both entry points block in wait, then return a canned JSON-RPC result or a 200 response with
    // a token, so either client can finish a login once released.
    std::string post(const std::string&, const URL&, double) override {
        wait();
        return R"({"jsonrpc":"2.0","id":1,"result":[0,{"ubus_rpc_session":"0123456789abcdef"}]})";
    }
    HTTPResponse send(const HTTPRequest&) override {
        wait();
        return HTTPResponse{200, {}, R"({"asus_token":"t0k3n"})"};
    }
    // The flag is set under the lock, so a waiter cannot miss it between its check and its sleep;
    // all waiters are then woken.
    void release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }
    int exchanges() const { return exchanges_; }

private:
    // The exchange is counted before the cancellation check, so a cancelled call that reaches the
    // transport still counts. That is how the test detects a call that got through.
    void wait() {
        ++exchanges_;
        Cancellation::checkCancelled();
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return released_; });
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    // Atomic because the test thread reads it while client threads increment it.
    std::atomic<int> exchanges_{0};
};

} // namespace

// Each kind of failure maps to one error. A CarrowenError passes unchanged and a cancellation
// becomes cancelled. An HTTP status becomes a bad response naming the code. A transport timeout
// and any other standard exception both become unreachable, naming the host.
TEST(DriverBoundary, FailuresReachTheCallerAsCarrowenErrors) {
    EXPECT_EQ(translated([] { throw CarrowenError::travelmateMissing(); }),
              CarrowenError::travelmateMissing());
    EXPECT_EQ(translated([] { throw CancellationError(); }), CarrowenError::cancelled());
    EXPECT_EQ(translated([] { throw HTTPStatusError(503, "busy"); }),
              CarrowenError::badResponse("HTTP 503"));
    EXPECT_EQ(translated([] { throw TransportError(TransportError::Kind::timedOut, "slow"); }),
              CarrowenError::routerUnreachable("router.lan"));
    EXPECT_EQ(translated([] { throw std::runtime_error("odd"); }),
              CarrowenError::routerUnreachable("router.lan"));
}

TEST(DriverBoundary, BestEffortDropsEveryFailureButCancellation) {
    // Returning a value yields that value in an optional. Returning nothing yields true on success
    // and false on failure.
    EXPECT_EQ(DriverBoundary::bestEffort([] { return 7; }), std::optional(7));
    EXPECT_EQ(DriverBoundary::bestEffort([]() -> int { throw HTTPStatusError(500, ""); }),
              std::nullopt);
    EXPECT_TRUE(DriverBoundary::bestEffort([] {}));
    EXPECT_FALSE(DriverBoundary::bestEffort([] { throw CarrowenError::routerUnreachable("h"); }));
    // Even a thrown non-exception value such as an int is dropped.
    EXPECT_FALSE(DriverBoundary::bestEffort([] { throw 42; }));

    // Cancellation is never dropped, whether it is a CancellationError or a CarrowenError for
    // cancellation; both propagate unchanged.
    EXPECT_THROW(DriverBoundary::bestEffort([] { throw CancellationError(); }), CancellationError);
    try {
        DriverBoundary::bestEffort([] { throw CarrowenError::cancelled(); });
        FAIL() << "the cancellation was dropped";
    } catch (const CarrowenError& error) {
        EXPECT_EQ(error, CarrowenError::cancelled());
    }
}

TEST(DriverBoundary, WipedSecretsAreEmpty) {
    std::string secret = "router-password";
    {
        // The secret is untouched while the wipe is in scope and empty once it ends.
        DriverBoundary::ScopedWipe wipe(secret);
        EXPECT_EQ(secret, "router-password");
    }
    EXPECT_TRUE(secret.empty());
}

// Each client lets a call that waits for another one's turn be cancelled before it sends
// anything.
TEST(DriverBoundary, ACallWaitingForItsTurnCanBeCancelled) {
    // One client family: a name for the trace and a factory building that client on a held
    // transport.
    struct Case {
        const char* family;
        std::function<std::shared_ptr<RouterDriver>(std::shared_ptr<HeldTransport>)> make;
    };
    const Case cases[] = {
        {"openwrt",
         [](auto transport) {
             return std::make_shared<OpenWrtClient>("127.0.0.1", "root", "pw", transport,
                                                    [](double) {});
         }},
        {"asus",
         [](auto transport) {
             return std::make_shared<AsusClient>("127.0.0.1", "admin", "pw", transport,
                                                 [](double) {});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        auto transport = std::make_shared<HeldTransport>();
        auto client = c.make(transport);
        // The first login blocks inside the transport's first exchange and holds the client's
        // turn. Its error is swallowed, so the thread ends quietly however it finishes.
        std::jthread busy([&] {
            try {
                client->login();
            } catch (const CarrowenError&) {
            }
        });
        // Waits until the first exchange has begun, so the second login has to wait for its turn.
        while (transport->exchanges() < 1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Released late whatever happens, so that a lock that ignores the cancellation shows
        // as an exchange of the cancelled call rather than a hang.
        std::jthread releaser([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            transport->release();
        });

        std::stop_source stop;
        // The scope is opened on the test thread, so only the second login runs under this stop
        // token. The canceller requests the stop 50 ms later, while that login is still waiting.
        CancellationScope scope(stop.get_token());
        std::jthread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            stop.request_stop();
        });
        try {
            // Must end with the cancelled error instead of sending a request.
            client->login();
            ADD_FAILURE() << "the waiting call was not cancelled";
        } catch (const CarrowenError& error) {
            EXPECT_EQ(error, CarrowenError::cancelled());
        }
        busy.join();
        // One exchange, the first login's, means the cancelled call never reached the transport.
        EXPECT_EQ(transport->exchanges(), 1) << "the cancelled call reached the router";
    }
}
