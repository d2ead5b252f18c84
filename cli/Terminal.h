#pragma once

#include "core/codec/JSONValue.h"

#include <iosfwd>
#include <string>
#include <string_view>

namespace carrowen::cli {

// Where a command writes: lines for a person, or one JSON document with `--json`.
// Errors for a person go to standard error; with `--json` the error is the document.
class Terminal {
public:
    Terminal(std::ostream& out, std::ostream& err, std::istream& in);

    bool json = false;

    // One line for a person. Control characters in `text` (a network name read from a
    // code could hold terminal escape sequences) are shown escaped, never sent raw.
    void line(std::string_view text);
    // The JSON document, on one line.
    void document(const JSONValue& value);
    // A failure: the message for a person, or {"error": kind, "message": ...} plus the
    // extra members of `details` (an object) with `--json`.
    void error(std::string_view kind, const std::string& message,
               JSONValue details = JSONValue::Object{});

    std::istream& input() { return in_; }

private:
    std::ostream& out_;
    std::ostream& err_;
    std::istream& in_;
};

// The text with C0 control characters and DEL written as \xNN (tab kept).
std::string printable(std::string_view text);

} // namespace carrowen::cli
