// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The internet probe's reading of one HTTP answer (status, Location, body); never offline.

#include "core/internet/InternetProbe.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/ScriptedAnswers.h"

#include <cstdint>
#include <string_view>

using namespace carrowen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const HTTPResponse answer =
        fuzz::parseAnswer(std::string_view(reinterpret_cast<const char*>(data), size));
    const InternetCheck check =
        InternetProbe::interpret(answer.status, answer.header("Location"), answer.body);
    FUZZ_CHECK(check.kind != InternetCheck::Kind::offline);
    return 0;
}
