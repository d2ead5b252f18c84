// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/transport/HTTPResponse.h"
#include "core/transport/HTTPTransport.h"
#include "core/transport/RPCTransport.h"

#include "core/concurrency/Cancellation.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace carrowen::fuzz {

// One fuzz input read as a router's successive answers. Answers are separated by the byte
// 0x1E (record separator). Each answer is either a bare body (status 200, no header fields)
// or, when it contains an empty line, a head and a body:
//   "<status>\n<Name>: <value>\n...\n\n<body>"
// where the status line is optional. Requests after the last answer find no server.
class ScriptedAnswers {
public:
    static constexpr char separator = '\x1e';

    ScriptedAnswers(const std::uint8_t* data, std::size_t size);

    // The first byte, for choosing an operation; 0 for an empty input.
    std::uint8_t selector() const { return selector_; }
    // The next answer; throws TransportError (cannotConnect) when there is none left.
    HTTPResponse next();

private:
    std::uint8_t selector_ = 0;
    std::vector<std::string_view> answers_;
    std::size_t next_ = 0;
};

// Reads one answer of the form above.
HTTPResponse parseAnswer(std::string_view answer);

// An RPC transport serving the scripted answers: the body of a 2xx answer, and
// CarrowenError::badResponse("HTTP <status>") for any other status, as the real one does.
class ScriptedRPCTransport final : public RPCTransport {
public:
    explicit ScriptedRPCTransport(ScriptedAnswers& answers) : answers_(answers) {}
    std::string post(const std::string& body, const URL& url, double timeout) override;

private:
    ScriptedAnswers& answers_;
};

// An HTTP transport serving the scripted answers as they are.
class ScriptedHTTPTransport final : public HTTPTransport {
public:
    explicit ScriptedHTTPTransport(ScriptedAnswers& answers) : answers_(answers) {}
    HTTPResponse send(const HTTPRequest& request) override;

private:
    ScriptedAnswers& answers_;
};

// Cancels the operation on this thread once it has run for `limit`, as a user would. A router
// may legitimately announce a crypt salt asking for up to 999,999,999 rounds; cancelled, the
// operation ends with CarrowenError::cancelled instead of holding the fuzzer for minutes.
class OperationDeadline {
public:
    explicit OperationDeadline(std::chrono::milliseconds limit);
    ~OperationDeadline();
    OperationDeadline(const OperationDeadline&) = delete;
    OperationDeadline& operator=(const OperationDeadline&) = delete;

private:
    std::stop_source stop_;
    CancellationScope scope_;
};

} // namespace carrowen::fuzz
