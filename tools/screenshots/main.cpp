// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// carrowen-screenshots FOLDER: the panel and the settings window over the demo, in English
// and Italian, as PNG files in FOLDER. Run under a display (scripts/screenshots.sh uses Xvfb).

#include "core/records/AppLanguage.h"
#include "tools/screenshots/Screenshots.h"

#include <QApplication>
#include <QFont>

#include <cstdio>
#include <exception>

using namespace carrowen;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: carrowen-screenshots FOLDER\n");
        return 2;
    }
    QApplication app(argc, argv);
    // The same look on every machine that makes them.
    QApplication::setStyle("Fusion");
    QApplication::setFont(QFont("DejaVu Sans", 10));
    try {
        std::filesystem::create_directories(argv[1]);
        for (const AppLanguage language : {AppLanguage::english, AppLanguage::italian}) {
            AppLanguages::setCurrent(language);
            for (const auto& path : Screenshots(argv[1]).takeAll()) {
                std::printf("%s\n", path.c_str());
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "carrowen-screenshots: %s\n", error.what());
        return 1;
    }
    return 0;
}
