// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The tray's automation tests run inside one QApplication on the offscreen platform, against
// the host peers on a private bus: started before Qt or anything else opens a bus.

#include "tests/support/HostPeers.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    auto& peers = carrowen::testing::HostPeers::get();
    peers.start();
    int result = 0;
    {
        QApplication application(argc, argv);
        result = RUN_ALL_TESTS();
    }
    peers.stop();
    return result;
}
