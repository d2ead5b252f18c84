// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/fuzz/ScriptedAnswers.h"

#include "core/records/CarrowenError.h"
#include "core/transport/TransportError.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace carrowen::fuzz {

// The answers are string_views into data, so the input buffer must outlive this object. For
// example, "\x05A\x1eB" gives selector 5 and the answers "A" and "B".
ScriptedAnswers::ScriptedAnswers(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (!input.empty()) {
        selector_ = static_cast<std::uint8_t>(input.front());
        input.remove_prefix(1);
    }
    while (!input.empty()) {
        // When no separator is left, find returns npos and min turns it into the rest of the
        // input. A trailing separator adds no empty answer, but two adjacent separators add one.
        const std::size_t end = std::min(input.find(separator), input.size());
        answers_.push_back(input.substr(0, end));
        input.remove_prefix(std::min(end + 1, input.size()));
    }
}

HTTPResponse ScriptedAnswers::next() {
    // Once the script runs out, every further request fails as if no server were there, rather
    // than getting an empty answer.
    if (next_ >= answers_.size()) {
        throw TransportError(TransportError::Kind::cannotConnect, "no scripted answer left");
    }
    return parseAnswer(answers_[next_++]);
}

// An answer without "\n\n" is all body with status 200. "404\nLocation: /x\n\nhi" gives status
// 404, a Location header of "/x" and the body "hi".
HTTPResponse parseAnswer(std::string_view answer) {
    HTTPResponse response;
    response.status = 200;
    const std::size_t blank = answer.find("\n\n");
    if (blank == std::string_view::npos) {
        response.body = std::string(answer);
        return response;
    }
    std::string_view head = answer.substr(0, blank);
    response.body = std::string(answer.substr(blank + 2));
    bool first = true;
    while (!head.empty()) {
        const std::size_t end = std::min(head.find('\n'), head.size());
        const std::string_view line = head.substr(0, end);
        head.remove_prefix(std::min(end + 1, head.size()));
        int status = 0;
        const auto [stop, error] = std::from_chars(line.data(), line.data() + line.size(), status);
        // Only the first line may be a status, and only if it is wholly a number. "200 OK" fails
        // this test and, having no colon, is dropped. A status that is absent or unreadable leaves
        // 200.
        if (first && error == std::errc() && stop == line.data() + line.size()) {
            response.status = status;
        } else if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') {
                value.remove_prefix(1);
            }
            response.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
        }
        first = false;
    }
    return response;
}

// A status outside 200 to 299 throws instead of returning a body; 302, for example, throws "HTTP
// 302".
std::string ScriptedRPCTransport::post(const std::string&, const URL&, double) {
    HTTPResponse response = answers_.next();
    if (response.status < 200 || response.status > 299) {
        throw CarrowenError::badResponse("HTTP " + std::to_string(response.status));
    }
    return std::move(response.body);
}

namespace {

// One thread for the whole run that stops the armed operation when its time is up.
class Watchdog {
public:
    // The object is never destroyed, so the detached thread can never use a deleted Watchdog at
    // process exit.
    static Watchdog& instance() {
        static Watchdog* watchdog = new Watchdog; // lives as long as the process
        return *watchdog;
    }

    // Arming replaces any earlier source and deadline, so only the latest operation can be
    // stopped. The notify wakes the thread to wait on the new deadline.
    void arm(std::stop_source source, std::chrono::milliseconds limit) {
        std::lock_guard lock(mutex_);
        source_ = std::move(source);
        deadline_ = std::chrono::steady_clock::now() + limit;
        changed_.notify_one();
    }

    // No notify is needed here: a thread waiting on the old deadline wakes, finds no deadline and
    // goes back to waiting.
    void disarm() {
        std::lock_guard lock(mutex_);
        deadline_.reset();
        source_ = std::stop_source(std::nostopstate);
    }

private:
    Watchdog() {
        std::thread([this] { watch(); }).detach();
    }

    void watch() {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (!deadline_) {
                changed_.wait(lock);
            } else if (std::chrono::steady_clock::now() >= *deadline_) {
                // The deadline is cleared after the stop so that the loop waits again instead of
                // calling request_stop repeatedly.
                source_.request_stop();
                deadline_.reset();
            } else {
                changed_.wait_until(lock, *deadline_);
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    std::stop_source source_{std::nostopstate};
};

} // namespace

// scope_ is built from stop_'s token. This works only because stop_ is declared before scope_ and
// so is constructed first.
OperationDeadline::OperationDeadline(std::chrono::milliseconds limit) : scope_(stop_.get_token()) {
    Watchdog::instance().arm(stop_, limit);
}

// Disarming at scope exit clears the deadline, so an unexpired timer cannot stop anything after
// this operation has ended.
OperationDeadline::~OperationDeadline() {
    Watchdog::instance().disarm();
}

// Unlike the RPC transport, this passes on every answer unchanged, whatever its status.
HTTPResponse ScriptedHTTPTransport::send(const HTTPRequest&) {
    return answers_.next();
}

} // namespace carrowen::fuzz
