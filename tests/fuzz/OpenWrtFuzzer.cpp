// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The OpenWrt client reading its router's ubus JSON-RPC answers. The first byte chooses the
// operation; the rest are the router's successive answers (see ScriptedAnswers). Only
// CarrowenError may come out of an operation.

#include "core/drivers/openwrt/OpenWrtClient.h"
#include "tests/fuzz/DriverOperations.h"
#include "tests/fuzz/ScriptedAnswers.h"

#include <chrono>
#include <cstdint>
#include <memory>

using namespace carrowen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using enum fuzz::DriverOperation;
    fuzz::ScriptedAnswers answers(data, size);
    OpenWrtClient client("127.0.0.1", "root", "password",
                         std::make_shared<fuzz::ScriptedRPCTransport>(answers), [](double) {});
    const fuzz::OperationDeadline deadline(std::chrono::milliseconds(250));
    fuzz::runDriverOperation(client, answers.selector(),
                             {reachable, login, status, scan, savedNetworks, join,
                              rescanAndJoinClonedMAC, joinManual, removeSaved});
    return 0;
}
