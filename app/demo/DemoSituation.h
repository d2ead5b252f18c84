// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace carrowen {

// The situation a demo starts in, chosen by launch arguments (or the demo command's
// options). The arguments match whole, one per argument, as the tray application receives
// them: "-CarrowenDemoFail" and so on.
struct DemoSituation {
    bool scan = false;     // "-CarrowenDemoScan" / "-CarrowenDemoScanOnly"
    bool login = false;    // "-CarrowenDemoLogin": the hotel asks for a sign-in from the start
    bool onRouter = false; // the laptop starts on the router's own Wi-Fi, the router answers
    bool many = false;     // "-CarrowenDemoMany": a long list of saved networks
    bool fail = false;     // "-CarrowenDemoFail": the laptop knows no password for the hotel

    static constexpr std::string_view scanArgument = "-CarrowenDemoScan";
    static constexpr std::string_view scanOnlyArgument = "-CarrowenDemoScanOnly";
    static constexpr std::string_view loginArgument = "-CarrowenDemoLogin";
    static constexpr std::string_view onRouterArgument = "-CarrowenDemoOnRouter";
    static constexpr std::string_view manyArgument = "-CarrowenDemoMany";
    static constexpr std::string_view failArgument = "-CarrowenDemoFail";
    static constexpr std::array<std::string_view, 6> arguments = {scanArgument,  scanOnlyArgument,
                                                                  loginArgument, onRouterArgument,
                                                                  manyArgument,  failArgument};

    // Whether one argument is a demo situation.
    static bool isArgument(std::string_view argument);
    // Reads the arguments; anything that is not a situation is ignored.
    static DemoSituation fromArguments(const std::vector<std::string>& arguments);
    // The situation named by this process's own command line.
    static DemoSituation fromProcess();

    // Adds what `other` asks for (the command's options on top of the launch arguments).
    DemoSituation merged(const DemoSituation& other) const;

    bool operator==(const DemoSituation&) const = default;
};

} // namespace carrowen
