// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/records/CarrowenError.h"

#include <gtest/gtest.h>

#include <functional>

namespace carrowen::testing {

// The CarrowenError the body throws; fails the test when it throws none.
inline CarrowenError errorOf(const std::function<void()>& body) {
    try {
        body();
    } catch (const CarrowenError& error) {
        return error;
    }
    ADD_FAILURE() << "no CarrowenError thrown";
    return CarrowenError::cancelled();
}

} // namespace carrowen::testing
