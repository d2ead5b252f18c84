// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/transport/CurlTransport.h"

#include "core/concurrency/Cancellation.h"
#include "core/records/CarrowenError.h"
#include "core/transport/TransportError.h"
#include "tools/loopback/LoopbackServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

using namespace carrowen;
using namespace std::chrono_literals;

namespace {

using Kind = TransportError::Kind;

// A request with no headers and no body; the timeout is passed through as given, 5 by default.
HTTPRequest requestTo(URL url, std::string method = "GET", double timeout = 5) {
    return HTTPRequest{.method = std::move(method),
                       .url = std::move(url),
                       .headers = {},
                       .body = std::nullopt,
                       .timeout = timeout};
}

// The kind of TransportError the call throws; a test failure when it throws nothing or
// something else.
std::optional<Kind> transportFailure(const std::function<void()>& call) {
    // Only a TransportError yields a kind; any other std::exception records a test failure, and
    // anything not derived from std::exception propagates.
    try {
        call();
    } catch (const TransportError& error) {
        return error.kind();
    } catch (const std::exception& error) {
        ADD_FAILURE() << "unexpected failure: " << error.what();
        return std::nullopt;
    }
    ADD_FAILURE() << "no failure";
    return std::nullopt;
}

// A real HTTP server on 127.0.0.1 answering the situations a router can put the transport
// in. The slow answer waits until the test ends (or a generous bound), so a test never
// passes by running out the clock and the server can always stop.
class CurlTransportTest : public ::testing::Test {
protected:
    // Every route is registered before `server.start()`; the handlers that capture `this` update
    // the fixture's counters and flags from the server's threads, hence the atomics.
    void SetUp() override {
        auto& http = server.http();
        http.Get("/hello", [this](const httplib::Request&, httplib::Response& res) {
            ++helloHits;
            res.set_header("X-Custom-Thing", "Value");
            res.set_content("hello", "text/plain");
        });
        // The reply joins the method, X-Probe, Content-Type, whether an Expect header arrived, and
        // the body with "|"; a missing header gives an empty field, as in
        // "POST||application/json|-|{\"id\":1}".
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            std::string empty =
                req.has_header("X-Empty") ? "[" + req.get_header_value("X-Empty") + "]" : "absent";
            res.set_content(req.method + "|" + req.get_header_value("X-Probe") + "|" +
                                req.get_header_value("Content-Type") + "|" +
                                (req.has_header("Expect") ? "expect" : "-") + "|" + req.body,
                            "application/octet-stream");
        };
        http.Get("/echo", echo);
        http.Post("/echo", echo);
        http.Put("/echo", echo);
        http.Patch("/echo", echo);
        http.Delete("/echo", echo);
        // Counts only requests that reached the server, so the refusal test can prove nothing was
        // sent.
        http.Get("/echo-hits", [this](const httplib::Request&, httplib::Response& res) {
            ++echoHits;
            res.set_content("counted", "text/plain");
        });
        // Both GET and POST, since `send` and `post` are tested against the same status pages.
        auto getAndPost = [&http](const std::string& path, httplib::Server::Handler handler) {
            http.Get(path, handler);
            http.Post(path, handler);
        };
        {
            // A 204 with no body, and a 302 with no Location header to follow.
            getAndPost("/no-content",
                       [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
            getAndPost("/no-location",
                       [](const httplib::Request&, httplib::Response& res) { res.status = 302; });
            getAndPost("/missing", [](const httplib::Request&, httplib::Response& res) {
                res.status = 404;
                res.set_content("not here", "text/plain");
            });
            getAndPost("/bad-gateway", [](const httplib::Request&, httplib::Response& res) {
                res.status = 502;
                res.set_content("upstream down", "text/plain");
            });
            // `slowStarted` is set before the wait, so a test knows the exchange is under way; the
            // handler then waits for the release, or 10 s at most.
            getAndPost("/slow", [this](const httplib::Request&, httplib::Response& res) {
                slowStarted = true;
                std::unique_lock lock(mutex);
                released.wait_for(lock, 10s, [this] { return isReleased; });
                res.set_content("late", "text/plain");
            });
        }
        // é in Latin-1 and a lone 0xFF: bytes that are not valid UTF-8.
        http.Get("/latin1", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("caf\xE9 \xFF!", "text/plain");
        });
        // The redirect carries its own header so a test can tell whether fields of the first
        // answer reach the final response.
        http.Get("/hop", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Hop", "first");
            res.set_redirect("/hello");
        });
        // Redirects to itself forever; only a limit on redirects ends it.
        http.Get("/loop", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/loop");
        });
        // Redirects to a file: URL, outside the HTTP schemes.
        http.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        http.Get("/set-cookie", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Set-Cookie", "session=abc123; Path=/");
            res.set_content("set", "text/plain");
        });
        // Sets a cookie on the redirect and reports, at the target, whether it came back.
        http.Get("/set-cookie-then-show", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Set-Cookie", "session=abc123; Path=/");
            res.set_redirect("/show-cookie");
        });
        http.Get("/show-cookie", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.has_header("Cookie") ? req.get_header_value("Cookie") : "none",
                            "text/plain");
        });
        // One body exactly at the cap and one a single byte over it.
        http.Get("/body/exact", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(CurlTransport::maxBodySize, 'x'),
                            "application/octet-stream");
        });
        http.Get("/body/over", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(CurlTransport::maxBodySize + 1, 'x'),
                            "application/octet-stream");
        });
        // No length announced: the cap has to hold while the bytes arrive.
        http.Get("/body/over-chunked", [](const httplib::Request&, httplib::Response& res) {
            // Writes 64 KiB chunks until the offset passes `maxBodySize`, so the total exceeds the
            // cap by up to one chunk, with no Content-Length announced.
            res.set_chunked_content_provider("application/octet-stream",
                                             [](std::size_t offset, httplib::DataSink& sink) {
                                                 if (offset > CurlTransport::maxBodySize) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 std::string chunk(64 * 1024, 'y');
                                                 return sink.write(chunk.data(), chunk.size());
                                             });
        });
        server.start();
    }

    // The release comes first because stopping waits for running handlers, and a slow one would
    // otherwise hold for its full 10 s.
    void TearDown() override {
        releaseSlowAnswers();
        server.stop();
    }

    // The flag is set under the mutex before the notification, so a handler that has not yet begun
    // to wait still sees it through the predicate.
    void releaseSlowAnswers() {
        {
            std::lock_guard lock(mutex);
            isReleased = true;
        }
        released.notify_all();
    }

    // The parse result is dereferenced without a check: the server's base URL plus a path is
    // expected to parse.
    URL url(const std::string& path) const { return *URL::parse(server.baseURL() + path); }

    HTTPRequest request(const std::string& path, std::string method = "GET",
                        double timeout = 5) const {
        return requestTo(url(path), std::move(method), timeout);
    }

    tools::LoopbackServer server;
    CurlTransport transport;
    // Requests that reached /hello; the cancellation test expects none.
    std::atomic<int> helloHits = 0;
    std::atomic<int> echoHits = 0;
    std::atomic<bool> slowStarted = false;
    std::mutex mutex;
    std::condition_variable released;
    bool isReleased = false;
};

// `send` hands every status back as a response rather than throwing, including a 302 with nowhere
// to go.
TEST_F(CurlTransportTest, SendReturnsEveryStatusWithItsBody) {
    struct Case {
        const char* path;
        int status;
        std::string body;
    };
    const Case cases[] = {
        {"/hello", 200, "hello"},      {"/no-content", 204, ""},
        {"/no-location", 302, ""}, // nowhere to go: handed back, not followed
        {"/missing", 404, "not here"}, {"/bad-gateway", 502, "upstream down"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        HTTPResponse response = transport.send(request(c.path));
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.body, c.body);
    }
}

// `post` returns the body only for a 2xx answer and otherwise throws HTTPStatusError carrying
// status and body; a case with status 0 that threw would fail the check in the handler. The echo
// also shows that `post` sends application/json and no Expect header.
TEST_F(CurlTransportTest, PostJudgesTheStatus) {
    struct Case {
        const char* path;
        int status; // 0 for a 2xx exchange, whose body comes back
        std::string body;
    };
    const Case cases[] = {
        {"/echo", 0, "POST||application/json|-|{\"id\":1}"},
        {"/no-content", 0, ""},
        {"/no-location", 302, ""},
        {"/missing", 404, "not here"},
        {"/bad-gateway", 502, "upstream down"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            std::string body = transport.post("{\"id\":1}", url(c.path), 5);
            EXPECT_EQ(c.status, 0);
            EXPECT_EQ(body, c.body);
        } catch (const HTTPStatusError& error) {
            EXPECT_EQ(error.status(), c.status);
            EXPECT_EQ(error.body(), c.body);
        }
    }
}

// The fourth echoed field "-" means no Expect header arrived, even for the 4096-byte body; the
// binary body with NUL, 0xFF and CRLF must arrive byte for byte.
TEST_F(CurlTransportTest, SendsMethodHeadersAndBodyAsGiven) {
    struct Case {
        std::string method;
        std::optional<std::string> body;
        std::map<std::string, std::string> headers;
        std::string echoed;
    };
    // Built with its length, 7, so the NUL stays inside.
    const std::string binary("a\0b\xFF\r\nc", 7);
    const std::string large(4096, 'z'); // big enough for libcurl to want "100-continue"
    const Case cases[] = {
        {"GET", std::nullopt, {{"X-Probe", "one"}}, "GET|one||-|"},
        {"PUT",
         binary,
         {{"Content-Type", "application/x-raw"}},
         "PUT||application/x-raw|-|" + binary},
        {"PATCH", "{}", {{"X-Probe", "two"}}, "PATCH|two||-|{}"},
        {"DELETE", std::nullopt, {}, "DELETE|||-|"},
        {"POST", std::nullopt, {}, "POST|||-|"},
        {"POST", large, {{"Content-Type", "text/plain"}}, "POST||text/plain|-|" + large},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        HTTPRequest req = request("/echo", c.method);
        req.body = c.body;
        req.headers = c.headers;
        HTTPResponse response = transport.send(req);
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.body, c.echoed);
    }
}

// CR or LF in a value, a space or colon in a name, CRLF in the method and an empty method must all
// fail as Kind::other before anything is sent, which `echoHits` staying 0 confirms.
TEST_F(CurlTransportTest, RefusesMethodsAndFieldsThatWouldSplitTheRequest) {
    struct Case {
        std::string method;
        std::map<std::string, std::string> headers;
    };
    const Case cases[] = {
        {"GET", {{"X-Probe", "a\r\nX-Injected: 1"}}},
        {"GET", {{"X-Probe", "a\nb"}}},
        {"GET", {{"Bad Name", "v"}}},
        {"GET", {{"X:Probe", "v"}}},
        {"GET /other HTTP/1.1\r\nX-Injected: 1\r\n\r\nGET", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        HTTPRequest req = request("/echo-hits", c.method);
        req.headers = c.headers;
        EXPECT_EQ(transportFailure([&] { transport.send(req); }), Kind::other)
            << c.method << (c.headers.empty() ? "" : " " + c.headers.begin()->first);
    }
    EXPECT_EQ(echoHits, 0);
}

// Lookup ignores case, while the stored fields keep the server's spelling.
TEST_F(CurlTransportTest, HeadersKeepTheirNamesAndAreFoundIgnoringCase) {
    HTTPResponse response = transport.send(request("/hello"));
    EXPECT_EQ(response.header("x-custom-thing"), "Value");
    EXPECT_EQ(response.header("CONTENT-LENGTH"), "5");
    EXPECT_EQ(response.header("X-Absent"), std::nullopt);
    EXPECT_TRUE(std::any_of(response.headers.begin(), response.headers.end(),
                            [](const auto& field) { return field.first == "X-Custom-Thing"; }));
}

// The body keeps the raw bytes; `text()` gives each invalid byte as U+FFFD.
TEST_F(CurlTransportTest, InvalidUTF8BodyStillGivesText) {
    HTTPResponse response = transport.send(request("/latin1"));
    EXPECT_EQ(response.body, "caf\xE9 \xFF!");
    EXPECT_EQ(response.text(), "caf\uFFFD \uFFFD!");
}

// Only the final response's fields come back: neither the redirect's X-Hop nor its Location.
TEST_F(CurlTransportTest, RedirectsAreFollowedWithinLimits) {
    HTTPResponse response = transport.send(request("/hop"));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "hello");
    EXPECT_EQ(response.header("X-Custom-Thing"), "Value");
    EXPECT_EQ(response.header("X-Hop"), std::nullopt) << "fields of the redirect leaked";
    EXPECT_EQ(response.header("Location"), std::nullopt);

    // A redirect loop and a redirect to file: both end as Kind::other.
    for (const char* path : {"/loop", "/to-file"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(transportFailure([&] { transport.send(request(path)); }), Kind::other);
    }
}

// Set-Cookie is visible in the response, but the transport keeps no cookies for later requests.
TEST_F(CurlTransportTest, CookiesFromTheServerAreNeverSentBack) {
    HTTPResponse first = transport.send(request("/set-cookie"));
    EXPECT_EQ(first.header("set-cookie"), "session=abc123; Path=/");
    EXPECT_EQ(transport.send(request("/show-cookie")).body, "none");
    // Not even within one exchange across a redirect.
    EXPECT_EQ(transport.send(request("/set-cookie-then-show")).body, "none");
}

// An ftp URL aimed at the HTTP server's own port is refused as Kind::other.
TEST_F(CurlTransportTest, OnlyHTTPSchemesAreSpoken) {
    auto other = *URL::parse("ftp://127.0.0.1:" + std::to_string(server.port()) + "/");
    EXPECT_EQ(transportFailure([&] { transport.send(requestTo(other)); }), Kind::other);
}

// A 30-second timeout leaves room for the large bodies; exactly `maxBodySize` bytes are accepted,
// one more fails whether the length is announced or not.
TEST_F(CurlTransportTest, BodiesAreCapped) {
    HTTPResponse exact = transport.send(request("/body/exact", "GET", 30));
    EXPECT_EQ(exact.body.size(), CurlTransport::maxBodySize);

    for (const char* path : {"/body/over", "/body/over-chunked"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(transportFailure([&] { transport.send(request(path, "GET", 30)); }), Kind::other);
    }
}

// 0.3 s against the slow handler must give timedOut for both calls; then, with the server stopped,
// the same port refuses and both calls give cannotConnect.
TEST_F(CurlTransportTest, FailuresWithoutAnAnswerAreTransportErrors) {
    EXPECT_EQ(transportFailure([&] { transport.send(request("/slow", "GET", 0.3)); }),
              Kind::timedOut);
    EXPECT_EQ(transportFailure([&] { transport.post("{}", url("/slow"), 0.3); }), Kind::timedOut);

    URL gone = url("/hello");
    releaseSlowAnswers(); // the server waits for its handlers before it stops
    server.stop();
    EXPECT_EQ(transportFailure([&] { transport.send(requestTo(gone)); }), Kind::cannotConnect);
    EXPECT_EQ(transportFailure([&] { transport.post("{}", gone, 5); }), Kind::cannotConnect);
}

// The stop is requested before any call; the scope makes the token visible to the transport, and
// `helloHits` staying 0 shows no request left.
TEST_F(CurlTransportTest, CancelledOperationDoesNotStartAnExchange) {
    std::stop_source source;
    source.request_stop();
    CancellationScope scope(source.get_token());
    EXPECT_THROW(transport.send(request("/hello")), CancellationError);
    EXPECT_THROW(transport.post("{}", url("/hello"), 5), CancellationError);
    EXPECT_EQ(helloHits, 0);
}

// For `send` and then `post`: a worker starts a slow exchange with a 30 s timeout, the test waits
// for the handler to begin, then requests a stop. Without cancellation the handler would answer
// "late" after 10 s and `answered` would be true.
TEST_F(CurlTransportTest, CancellationAbandonsASlowAnswer) {
    for (bool viaPost : {false, true}) {
        SCOPED_TRACE(viaPost ? "post" : "send");
        slowStarted = false;
        std::exception_ptr failure;
        bool answered = false;
        std::jthread worker([&](std::stop_token token) {
            CancellationScope scope(token);
            try {
                if (viaPost) {
                    transport.post("{}", url("/slow"), 30);
                } else {
                    transport.send(request("/slow", "GET", 30));
                }
                answered = true;
            } catch (...) {
                failure = std::current_exception();
            }
        });
        // 1000 rounds of 5 ms: about five seconds for the handler to start.
        for (int i = 0; i < 1000 && !slowStarted; ++i) {
            std::this_thread::sleep_for(5ms);
        }
        ASSERT_TRUE(slowStarted) << "the slow answer never began";
        std::this_thread::sleep_for(100ms);
        // The jthread passed its stop token to the lambda, where the scope exposes it to the
        // transport.
        worker.request_stop();
        worker.join();
        // `answered` and `failure` are written by the worker and read only after the join.
        EXPECT_FALSE(answered);
        ASSERT_TRUE(failure);
        EXPECT_THROW(std::rethrow_exception(failure), CancellationError);
    }
}

} // namespace
