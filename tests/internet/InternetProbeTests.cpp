// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/codec/URL.h"
#include "core/concurrency/Cancellation.h"
#include "core/internet/InternetProbe.h"
#include "tools/loopback/LoopbackServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace carrowen {
namespace {

// One row of the table below: status, location and body go to InternetProbe::interpret, and
// expected is the InternetCheck it must return. name only labels a failing row through
// SCOPED_TRACE.
struct Answer {
    const char* name;
    int status;
    std::optional<std::string> location;
    std::string body;
    InternetCheck expected;
};

TEST(InternetProbeInterpret, ClassifiesEveryKindOfAnswer) {
    const std::string genuine =
        "<HTML><HEAD><TITLE>Success</TITLE></HEAD><BODY>Success</BODY></HTML>";
    // The rows pin these rules. A 200 is online only when its body holds the body-wrapped
    // "success" marker in any letter case, even among bytes that are not valid UTF-8; blanks
    // inside the marker make it login required. A status from 300 through 399 reports its Location
    // only when that is an absolute http or https address; a relative, missing, unparseable or
    // non-web Location gives loginRequired with no address. A redirect wins over a genuine body,
    // and any other status is login required, even 511 with a genuine body or 400 with a Location.
    const Answer cases[] = {
        {"genuine page", 200, std::nullopt, genuine, InternetCheck::online()},
        {"any letter case", 200, std::nullopt, "<body>SUCCESS</body>", InternetCheck::online()},
        {"marker among invalid UTF-8", 200, std::nullopt, "\xff\xfe<BoDy>success</bOdY>\xc3",
         InternetCheck::online()},
        {"sign-in form", 200, std::nullopt, "<form action=/login><input name=room></form>",
         InternetCheck::loginRequired()},
        {"empty 200", 200, std::nullopt, "", InternetCheck::loginRequired()},
        {"marker split by blanks", 200, std::nullopt, "<BODY> Success </BODY>",
         InternetCheck::loginRequired()},
        {"absolute http redirect", 302, "http://portal.example/login?room=1", "",
         InternetCheck::loginRequired("http://portal.example/login?room=1")},
        {"absolute https redirect", 307, "https://wifi.hotel.example/", genuine,
         InternetCheck::loginRequired("https://wifi.hotel.example/")},
        {"edges of the redirect range", 300, "http://a.example/", "",
         InternetCheck::loginRequired("http://a.example/")},
        {"edges of the redirect range", 399, "http://a.example/", "",
         InternetCheck::loginRequired("http://a.example/")},
        {"relative redirect", 302, "/login", "", InternetCheck::loginRequired()},
        {"redirect without Location", 302, std::nullopt, "", InternetCheck::loginRequired()},
        {"unparseable Location", 302, "http://", "", InternetCheck::loginRequired()},
        {"non-web scheme is not opened", 302, "javascript:alert(1)", "",
         InternetCheck::loginRequired()},
        {"non-web scheme with a host", 302, "smb://files.example/share", "",
         InternetCheck::loginRequired()},
        {"network authentication required", 511, std::nullopt, genuine,
         InternetCheck::loginRequired()},
        {"forbidden", 403, std::nullopt, "", InternetCheck::loginRequired()},
        {"server error", 500, std::nullopt, "", InternetCheck::loginRequired()},
        {"not a redirect", 400, "http://a.example/", "", InternetCheck::loginRequired()},
    };
    for (const auto& c : cases) {
        // Two rows share the name "edges of the redirect range" and differ only in status, 300 and
        // 399, so a failure there is told apart by the status in the message.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InternetProbe::interpret(c.status, c.location, c.body), c.expected);
    }
}

// Both built-in addresses must parse as URLs with the plain http scheme, and the detection address
// must have the path "/hotspot-detect.html", which is also the path the fixture and SilentPeer
// serve.
TEST(InternetProbeInterpret, AddressesArePlainHTTP) {
    auto detection = URL::parse(std::string(InternetProbe::url));
    ASSERT_TRUE(detection);
    EXPECT_EQ(detection->scheme(), "http");
    EXPECT_EQ(detection->path(), "/hotspot-detect.html");
    auto fallback = URL::parse(std::string(InternetProbe::fallbackLoginURL));
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->scheme(), "http");
}

// A portal, a genuine detection page and their variants, all on 127.0.0.1.
class InternetProbeOverHTTP : public ::testing::Test {
protected:
    // Each route stands for one kind of answer a network can give, and all of them are registered
    // before the server starts.
    void SetUp() override {
        auto& http = server.http();
        http.Get("/hotspot-detect.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<HTML><HEAD><TITLE>Success</TITLE></HEAD><BODY>Success</BODY></HTML>",
                            "text/html");
        });
        // The marker in lower case inside a full page, so the live probe must match it without
        // regard to letter case, as interpret does.
        http.Get("/lower", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><body>success</body></html>", "text/html");
        });
        http.Get("/form", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><form method=post action=/accept>Room <input></form></html>",
                            "text/html");
        });
        // The Location is built from baseURL, so it carries the loopback port;
        // ClassifiesLiveAnswers builds its expected address with at() to match it exactly.
        http.Get("/absolute", [this](const httplib::Request&, httplib::Response& res) {
            res.status = 302;
            res.set_header("Location", server.baseURL() + "/portal?from=probe");
        });
        http.Get("/relative", [](const httplib::Request&, httplib::Response& res) {
            res.status = 302;
            res.set_header("Location", "/portal");
        });
        // The portal counts its visits and serves a success body. If the probe followed /absolute
        // or /relative here, it would report online and the counter would rise; the test checks
        // that neither happens.
        http.Get("/portal", [this](const httplib::Request&, httplib::Response& res) {
            ++portalVisits;
            res.set_content("<BODY>Success</BODY>", "text/html");
        });
        http.Get("/511", [](const httplib::Request&, httplib::Response& res) {
            res.status = 511;
            res.set_content("<html>Sign in to the network</html>", "text/html");
        });
        // cookieSeen latches: once any request has carried a Cookie header, it stays true.
        // cacheRefused is overwritten on every request, so it reflects only the last request's
        // Cache-Control.
        http.Get("/cookie", [this](const httplib::Request& req, httplib::Response& res) {
            cookieSeen = cookieSeen || req.has_header("Cookie");
            cacheRefused = req.get_header_value("Cache-Control") == "no-cache";
            // A cookie is offered on every answer, so a second check would send it back if the
            // probe kept cookies between checks.
            res.set_header("Set-Cookie", "session=abc; Path=/");
            res.set_content("<BODY>Success</BODY>", "text/html");
        });
        server.start();
    }

    // Joins the server's base address and a path, so at("/lower") gives the base URL followed by
    // "/lower".
    std::string at(const std::string& path) const { return server.baseURL() + path; }

    tools::LoopbackServer server;
    // The handlers write these counters while the test thread reads them, so they are atomic.
    std::atomic<int> portalVisits{0};
    std::atomic<bool> cookieSeen{false};
    std::atomic<bool> cacheRefused{false};
};

// The first argument to check is its time limit; 2 leaves loopback answers ample time. The 0.3 and
// 3600 cases below vary only this value.
TEST_F(InternetProbeOverHTTP, ClassifiesLiveAnswers) {
    const std::pair<std::string, InternetCheck> cases[] = {
        {"/hotspot-detect.html", InternetCheck::online()},
        {"/lower", InternetCheck::online()},
        {"/form", InternetCheck::loginRequired()},
        {"/absolute", InternetCheck::loginRequired(at("/portal?from=probe"))},
        {"/relative", InternetCheck::loginRequired()},
        {"/511", InternetCheck::loginRequired()},
        {"/missing", InternetCheck::loginRequired()}, // 404: something answered
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        // /missing has no route, so the server answers 404; any answer at all counts as login
        // required, not offline.
        EXPECT_EQ(InternetProbe::check(2, at(path)), expected);
    }
    // Redirects are reported, never followed: the portal page itself was not fetched.
    EXPECT_EQ(portalVisits.load(), 0);
}

// The same URL is checked twice. The first answer sets a cookie, so cookieSeen would turn true if
// the second request sent that cookie back.
TEST_F(InternetProbeOverHTTP, EachCheckStartsClean) {
    EXPECT_EQ(InternetProbe::check(2, at("/cookie")), InternetCheck::online());
    EXPECT_EQ(InternetProbe::check(2, at("/cookie")), InternetCheck::online());
    EXPECT_FALSE(cookieSeen.load());
    // cacheRefused reflects the second request, which must still ask for no-cache.
    EXPECT_TRUE(cacheRefused.load());
}

TEST_F(InternetProbeOverHTTP, NoServerMeansOffline) {
    // The address is taken before the stop, while it still names the port the server used. After
    // the stop, connecting to that port fails, so check gets no answer and reports offline.
    const auto url = at("/hotspot-detect.html");
    server.stop();
    EXPECT_EQ(InternetProbe::check(2, url), InternetCheck::offline());
}

// A peer that accepts the connection (through the kernel's backlog) but never says a word.
class SilentPeer {
public:
    // Binding to port 0 lets the kernel choose a free port, and getsockname reads back the one it
    // chose. After listen, the kernel completes up to 4 connections in its backlog without accept
    // ever being called, so a client connects but never receives a byte. Any step that fails
    // throws, so the test aborts instead of using a bad port.
    SilentPeer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof(address);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(fd_, 4) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("cannot listen on 127.0.0.1");
        }
        // sin_port is in network byte order, so ntohs converts it before it is stored.
        port_ = ntohs(address.sin_port);
    }
    // Closing the listening socket gives back the port and drops any connections still queued in
    // the backlog.
    ~SilentPeer() { ::close(fd_); }
    std::string url() const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/hotspot-detect.html";
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

// The limit is 0.3, so this test ends quickly even though the peer never replies.
TEST(InternetProbeSilence, NoAnswerWithinTheLimitIsOffline) {
    SilentPeer peer;
    // The peer never answers: without the time limit this call would never return.
    EXPECT_EQ(InternetProbe::check(0.3, peer.url()), InternetCheck::offline());
}

// The scope gives stop's token to the check made on this thread. The canceller requests a stop
// after 100 ms. It is declared last, so it is destroyed and joined first, while stop and scope
// still exist.
TEST(InternetProbeSilence, CancellationLetsGoAtOnce) {
    SilentPeer peer;
    std::stop_source stop;
    CancellationScope scope(stop.get_token());
    std::jthread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stop.request_stop();
    });
    // Allowed far longer than the test runner's own time-out: only the cancellation can
    // end this call in time.
    EXPECT_EQ(InternetProbe::check(3600, peer.url()), InternetCheck::offline());
}

} // namespace
} // namespace carrowen
