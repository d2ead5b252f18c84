// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/records/CarrowenError.h"

#include <variant>

namespace carrowen {

// The outcome of a model operation that reports failure through its result instead of
// throwing: a value, or the error to show.
template <class T> class ModelResult {
public:
    ModelResult(T value) : value_(std::move(value)) {}
    ModelResult(CarrowenError error) : value_(std::move(error)) {}

    bool ok() const { return value_.index() == 0; }
    // Only when ok().
    const T& value() const { return std::get<0>(value_); }
    // Only when not ok().
    const CarrowenError& error() const { return std::get<1>(value_); }

    bool operator==(const ModelResult&) const = default;

private:
    std::variant<T, CarrowenError> value_;
};

// A success that carries nothing.
struct Done {
    bool operator==(const Done&) const = default;
};

} // namespace carrowen
