// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/handoff/HandoffResult.h"
#include "core/handoff/HandoffStep.h"
#include "core/records/CarrowenError.h"

#include <optional>
#include <string>
#include <variant>

namespace carrowen {

// Where the current or last handoff stands, as the model publishes it.
class ModelPhase {
public:
    enum class Kind { working, succeeded, failed, idle };

    static ModelPhase working(HandoffStep step) { return ModelPhase(Value(std::move(step))); }
    static ModelPhase succeeded(HandoffResult result) {
        return ModelPhase(Value(std::move(result)));
    }
    static ModelPhase failed(CarrowenError error) { return ModelPhase(Value(std::move(error))); }
    static ModelPhase idle() { return ModelPhase(); }

    ModelPhase() = default;

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    // The payload of the matching case; null for the other cases.
    const HandoffStep* step() const { return std::get_if<HandoffStep>(&value_); }
    const HandoffResult* result() const { return std::get_if<HandoffResult>(&value_); }
    const CarrowenError* error() const { return std::get_if<CarrowenError>(&value_); }

    bool isFinished() const { return kind() == Kind::succeeded || kind() == Kind::failed; }
    // The result's or the error's text in the current language; nothing while working or idle.
    std::optional<std::string> message() const;

    bool operator==(const ModelPhase&) const = default;

private:
    // Alternatives in the order of Kind.
    using Value = std::variant<HandoffStep, HandoffResult, CarrowenError, std::monostate>;
    explicit ModelPhase(Value value) : value_(std::move(value)) {}

    Value value_ = std::monostate{};
};

} // namespace carrowen
