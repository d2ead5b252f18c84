// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/codec/JSONValue.h"
#include "core/records/CarrowenError.h"

#include <string>
#include <string_view>

namespace carrowen::cli {

class Console;

// How a command writes: lines for a person, or one JSON document with `--json`. Errors for
// a person go to standard error; with `--json` the error is the document.
class Terminal {
public:
    explicit Terminal(Console& console);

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

    // A failure of the work: its title, its message and what to do about it, in the user's
    // language; with `--json` {"error": "failed", "title", "message", "recovery"}.
    // Without `titled` only the message and the recovery show (the titles speak of handoffs).
    void failure(const CarrowenError& error, bool titled = true);

    // A line of progress that the next one replaces: redrawn in place on a terminal (cut to
    // its width, since clearing wipes one row only), on a line of its own otherwise. The
    // same line twice is shown once.
    void progress(std::string_view text);
    // Ends a line drawn in place; whatever is written next starts on a fresh line.
    void endProgress();

    // The text wrapped to the terminal's width when output is a terminal of known width.
    std::string fit(std::string_view text);

    Console& console() { return console_; }

private:
    Console& console_;
    std::string lastProgress_;
    bool progressOpen_ = false;
};

// The text with every line longer than `columns` characters broken at spaces; continuation
// lines keep the indentation of the line, or of a help entry's description. A word longer
// than the room is not cut.
std::string wrapped(std::string_view text, std::size_t columns);

// The text with C0 control characters, DEL and bytes outside valid UTF-8 written as \xNN
// (tab kept).
std::string printable(std::string_view text);

} // namespace carrowen::cli
