// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Internal to the model's sources: the field editor that records which fields changed.

#include "core/concurrency/Cancellation.h"
#include "core/model/CarrowenModel.h"

#include <exception>

#include <functional>
#include <utility>

namespace carrowen {

// Writes fields of the model's state and records each actual change, so that the observers
// hear of exactly those once the lock is released.
class CarrowenModel::Edit {
public:
    Edit(ModelState& target, Changes& changes)
        : state(target), target_(target), changes_(changes) {}

    template <class T, class V> void set(T ModelState::*field, V&& value, ModelField name) {
        T next(std::forward<V>(value));
        if (target_.*field == next) {
            return;
        }
        target_.*field = std::move(next);
        changes_.push_back(name);
    }

    // Read freely; write only through set.
    const ModelState& state;

private:
    ModelState& target_;
    Changes& changes_;
};

template <class F> void CarrowenModel::edit(Changes& changes, F&& change) {
    std::lock_guard lock(mutex_);
    Edit editor(state_, changes);
    change(editor);
}

template <class T> T CarrowenModel::read(T ModelState::*field) const {
    std::lock_guard lock(mutex_);
    return state_.*field;
}

// Announces the changes collected in one operation when it leaves scope, after every lock
// of the operation is released (declare it before the locks).
class ChangeAnnouncer {
public:
    explicit ChangeAnnouncer(std::function<void()> announce) : announce_(std::move(announce)) {}
    ~ChangeAnnouncer() { announce_(); }
    ChangeAnnouncer(const ChangeAnnouncer&) = delete;
    ChangeAnnouncer& operator=(const ChangeAnnouncer&) = delete;

private:
    std::function<void()> announce_;
};

// The error to show for a failure caught from a driver, the platform or the engine: a
// CarrowenError as it is, cancellation as `cancelled`, anything else as an unexpected answer.
inline CarrowenError modelError(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const CarrowenError& error) {
        return error;
    } catch (const CancellationError&) {
        return CarrowenError::cancelled();
    } catch (const std::exception& error) {
        return CarrowenError::badResponse(error.what());
    } catch (...) {
        return CarrowenError::badResponse("unknown failure");
    }
}

// The failure's own text, for fields that keep a text rather than an error.
inline std::string failureText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const CarrowenError& error) {
        return error.errorDescription();
    } catch (const CancellationError&) {
        return CarrowenError::cancelled().errorDescription();
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown failure";
    }
}

} // namespace carrowen
