// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <string>
#include <vector>

class QWidget;

namespace carrowen {

// Renders the panel (idle, during a handoff, after a handoff that ends at the hotel's sign-in
// page, after a failed one) and the settings window over fresh demos in the current language,
// each to "<name>-<language>.png" in a folder. Runs on the interface thread of a
// QApplication; the demos wait for nothing, except where a handoff is held to be shown.
class Screenshots {
public:
    explicit Screenshots(std::filesystem::path folder);

    // Takes every picture in the current language; the files written, in order.
    std::vector<std::filesystem::path> takeAll();

private:
    // Writes the window's picture; `fitHeight` first makes it as tall as its wrapped lines
    // need (windows that scroll are sized by the caller).
    std::filesystem::path write(QWidget& window, const std::string& name,
                                bool fitHeight = true) const;

    std::filesystem::path folder_;
};

} // namespace carrowen
