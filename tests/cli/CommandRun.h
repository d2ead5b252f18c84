#pragma once

#include <map>
#include <string>
#include <vector>

namespace carrowen::testing {

// What one run of the built `carrowen` gave.
struct CommandRun {
    int status = -1; // the exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs the built `carrowen` with `arguments`, `input` on its standard input and an
// environment holding only PATH, the sanitizer settings and `environment`.
CommandRun runCarrowen(const std::vector<std::string>& arguments, const std::string& input = {},
                       const std::map<std::string, std::string>& environment = {
                           {"LANG", "en_US.UTF-8"}});

} // namespace carrowen::testing
