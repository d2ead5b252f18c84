// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace carrowen {

// No HTTP response came back: the connection failed, timed out or broke off.
// Router clients turn it into CarrowenError::routerUnreachable at their boundary.
class TransportError : public std::runtime_error {
public:
    enum class Kind { cannotConnect, timedOut, other };

    TransportError(Kind kind, const std::string& message)
        : std::runtime_error(message), kind_(kind) {}

    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// A whole HTTP answer came back, but with a status outside 2xx where only a 2xx answer's
// body was wanted. Callers test the status as a number (a router without a gateway path
// answers 404); router clients show anything they do not handle as badResponse("HTTP <n>").
class HTTPStatusError : public std::runtime_error {
public:
    HTTPStatusError(int status, std::string body)
        : std::runtime_error("HTTP " + std::to_string(status)), status_(status),
          body_(std::move(body)) {}

    int status() const { return status_; }
    const std::string& body() const { return body_; }

private:
    int status_;
    std::string body_;
};

} // namespace carrowen
