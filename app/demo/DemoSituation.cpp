// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/demo/DemoSituation.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace carrowen {

bool DemoSituation::isArgument(std::string_view argument) {
    // Exact, whole-string match against the six arguments; a prefix or a different case does not
    // count.
    return std::find(arguments.begin(), arguments.end(), argument) != arguments.end();
}

DemoSituation DemoSituation::fromArguments(const std::vector<std::string>& arguments) {
    DemoSituation situation;
    for (const std::string& argument : arguments) {
        // Both scan arguments set the same flags here, and scan and login each also set onRouter;
        // repeated or unknown arguments change nothing further.
        if (argument == scanArgument || argument == scanOnlyArgument) {
            situation.scan = true;
            situation.onRouter = true;
        } else if (argument == loginArgument) {
            situation.login = true;
            situation.onRouter = true;
        } else if (argument == onRouterArgument) {
            situation.onRouter = true;
        } else if (argument == manyArgument) {
            situation.many = true;
        } else if (argument == failArgument) {
            situation.fail = true;
        }
    }
    return situation;
}

DemoSituation DemoSituation::fromProcess() {
    // The kernel keeps the command line as NUL-separated arguments; reading it here spares
    // every caller from threading argv through to the demo.
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    if (!file) {
        // An unreadable command line gives the default situation, with every flag false.
        return {};
    }
    const std::string all{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<std::string> arguments;
    std::string::size_type start = 0;
    // Splits on NUL: "prog\0-CarrowenDemoMany\0" gives ["prog", "-CarrowenDemoMany"]; the final
    // NUL moves start to the end, so no empty trailing argument is added.
    while (start < all.size()) {
        auto end = all.find('\0', start);
        if (end == std::string::npos) {
            end = all.size();
        }
        arguments.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    if (!arguments.empty()) {
        arguments.erase(arguments.begin()); // the program's own name
    }
    return fromArguments(arguments);
}

DemoSituation DemoSituation::merged(const DemoSituation& other) const {
    DemoSituation result = *this;
    result.scan = scan || other.scan;
    result.login = login || other.login;
    // onRouter also follows other's scan and login, keeping the rule of fromArguments for a
    // situation built by hand.
    result.onRouter = onRouter || other.onRouter || other.scan || other.login;
    result.many = many || other.many;
    result.fail = fail || other.fail;
    return result;
}

} // namespace carrowen
