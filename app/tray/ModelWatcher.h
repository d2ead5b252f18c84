// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/model/ModelObservation.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <mutex>

namespace carrowen {

class CarrowenModel;

// Brings the model's change announcements, made on whatever worker thread changed it, to
// the thread this object lives on (the interface thread) as one `changed` signal. A burst of
// changes arrives as one signal; the receiver then reads the model's whole state. Once this
// object is gone, announcements still in flight are dropped.
class ModelWatcher : public QObject {
    Q_OBJECT

public:
    explicit ModelWatcher(std::shared_ptr<CarrowenModel> model, QObject* parent = nullptr);
    ~ModelWatcher() override;

    const std::shared_ptr<CarrowenModel>& model() const { return model_; }

signals:
    void changed();

private:
    // Shared with the observer, which may run after this object has started to go away.
    struct Link {
        std::mutex mutex;
        ModelWatcher* target = nullptr; // null once the watcher is being destroyed
        std::atomic<bool> posted{false};
    };

    void deliver();

    std::shared_ptr<CarrowenModel> model_;
    std::shared_ptr<Link> link_;
    ModelObservation observation_;
};

} // namespace carrowen
