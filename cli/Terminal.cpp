// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/Terminal.h"

#include "cli/Console.h"
#include "core/presentation/PanelText.h"
#include "core/text/UTF8.h"

#include <cstdio>
#include <ostream>

namespace carrowen::cli {

namespace {

// The line cut to `columns` characters, an ellipsis in the last one when cut.
std::string fitted(const std::string& line, std::size_t columns) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (UTF8::isContinuation(line[i])) {
            continue; // a byte of the same character
        }
        if (++characters == columns) {
            return line.substr(0, i) + "…";
        }
    }
    return line;
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) {
        count += UTF8::isContinuation(c) ? 0 : 1;
    }
    return count;
}

// Where the continuation lines of `line` start, as a byte index (all spaces before it):
// under the description of a help entry ("  --name TEXT   The description"), else under
// the line's own indentation.
std::size_t hangingIndent(std::string_view line, std::size_t columns) {
    const std::size_t indent = line.find_first_not_of(' ');
    if (indent == std::string_view::npos) {
        return 0;
    }
    const std::size_t gap = line.find("  ", indent);
    if (indent > 0 && gap != std::string_view::npos) {
        const std::size_t description = line.find_first_not_of(' ', gap);
        // Too far right to leave room for the words, it falls back to the indentation.
        if (description != std::string_view::npos && description + 12 <= columns) {
            return characterCount(line.substr(0, description)) == description ? description
                                                                              : indent;
        }
    }
    return indent;
}

// The last space of `text` at which a piece of at most `room` characters ends, after
// byte `after`; npos when there is none.
std::size_t breakPoint(std::string_view text, std::size_t room, std::size_t after) {
    std::size_t found = std::string_view::npos;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size() && characters <= room; ++i) {
        if (text[i] == ' ' && i > after) {
            found = i;
        }
        characters += UTF8::isContinuation(text[i]) ? 0 : 1;
    }
    return found;
}

} // namespace

std::string wrapped(std::string_view text, std::size_t columns) {
    std::string out;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last) {
            end = text.size();
        }
        std::string_view rest = text.substr(start, end - start);
        const std::size_t indent = hangingIndent(rest, columns);
        std::size_t prefix = 0; // spaces written before `rest` on the current line
        std::size_t after = indent;
        while (indent < columns && prefix + characterCount(rest) > columns) {
            std::size_t cut = breakPoint(rest, columns - prefix, after);
            if (cut == std::string_view::npos) {
                // A word longer than the room stays whole, on a line of its own.
                cut = rest.find(' ', rest.find_first_not_of(' ', after));
                if (cut == std::string_view::npos) {
                    break;
                }
            }
            out.append(rest.substr(0, cut));
            out += '\n';
            out.append(indent, ' ');
            rest.remove_prefix(cut);
            rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
            prefix = indent;
            after = 0;
        }
        out.append(rest);
        if (last) {
            return out;
        }
        out += '\n';
        start = end + 1;
    }
}

Terminal::Terminal(Console& console) : console_(console) {}

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto escape = [&out](unsigned char byte) {
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        out += escaped;
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            // A byte outside any valid UTF-8 sequence would garble the terminal's reading
            // of what follows: it is shown as its value.
            const std::size_t length = UTF8::sequenceLength(text, i);
            if (length == 0) {
                escape(byte);
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
            escape(byte);
        } else {
            out += static_cast<char>(byte);
        }
        ++i;
    }
    return out;
}

void Terminal::line(std::string_view text) {
    endProgress();
    console_.out() << fit(printable(text)) << '\n';
}

std::string Terminal::fit(std::string_view text) {
    const auto width = console_.outputIsTerminal() ? console_.columns() : std::nullopt;
    if (!width || *width < 20) {
        return std::string(text);
    }
    return wrapped(text, static_cast<std::size_t>(*width));
}

void Terminal::document(const JSONValue& value) {
    endProgress();
    console_.out() << value.serialized() << '\n';
}

void Terminal::error(std::string_view kind, const std::string& message, JSONValue details) {
    endProgress();
    if (!json) {
        console_.err() << "carrowen: " << printable(message) << '\n';
        return;
    }
    JSONValue document = std::move(details);
    if (document.asObject() == nullptr) {
        document = JSONValue::Object{};
    }
    auto& members = *document.mutableObject();
    members["error"] = std::string(kind);
    members["message"] = message;
    this->document(document);
}

void Terminal::failure(const CarrowenError& error, bool titled) {
    const std::string title = PanelText::failureTitle(error);
    const std::string message = error.errorDescription();
    const auto recovery = PanelText::recoveryLabel(error.recovery());
    JSONValue::Object details;
    if (titled) {
        details["title"] = title;
    }
    if (recovery) {
        details["recovery"] = *recovery;
    }
    if (json) {
        this->error("failed", message, JSONValue(std::move(details)));
        return;
    }
    endProgress();
    if (titled) {
        console_.err() << "carrowen: " << printable(title) << '\n'
                       << "  " << printable(message) << '\n';
    } else {
        console_.err() << "carrowen: " << printable(message) << '\n';
    }
    if (recovery) {
        console_.err() << "  → " << printable(*recovery) << '\n';
    }
}

void Terminal::progress(std::string_view text) {
    if (text == lastProgress_) {
        return;
    }
    lastProgress_ = std::string(text);
    std::ostream& out = console_.out();
    if (!console_.outputIsTerminal()) {
        out << printable(text) << '\n' << std::flush;
        return;
    }
    std::string shown = printable(text);
    // One column is left free: a character in the last one makes some terminals wrap.
    if (auto columns = console_.columns(); columns && *columns >= 2) {
        shown = fitted(shown, static_cast<std::size_t>(*columns - 1));
    }
    out << "\r\033[K" << shown << std::flush;
    progressOpen_ = true;
}

void Terminal::endProgress() {
    if (progressOpen_) {
        console_.out() << '\n' << std::flush;
        progressOpen_ = false;
    }
}

} // namespace carrowen::cli
