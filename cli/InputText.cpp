// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/InputText.h"

#include "cli/Console.h"
#include "core/records/AppLanguage.h"

#include <filesystem>
#include <fstream>

namespace carrowen::cli {

namespace {
// Reads in 8 KiB chunks until end of file or an error, and stops once the text passes maxSize, so
// at most one chunk beyond the limit is ever held.
InputText::Read readStream(std::istream& stream) {
    InputText::Read result;
    std::string text;
    char buffer[8192];
    while (stream) {
        stream.read(buffer, sizeof buffer);
        text.append(buffer, static_cast<std::size_t>(stream.gcount()));
        // The check follows each append, so exactly maxSize bytes are accepted and one byte more
        // is refused as tooLarge.
        if (text.size() > InputText::maxSize) {
            result.failure = InputText::Failure::tooLarge;
            return result;
        }
    }
    // The loop also ends at end of file, which sets failbit on the short last read. Only badbit
    // marks a failed read, which is returned with no text and the default unreadable failure.
    if (stream.bad()) {
        return result;
    }
    result.text = std::move(text);
    return result;
}
} // namespace

InputText::Read InputText::read(const std::string& path, Console& console) {
    // On a terminal the text is read without echo. Asking for maxSize + 1 characters lets an
    // oversized paste be told apart from one of exactly maxSize.
    if (path == "-" && console.inputIsTerminal()) {
        Read result;
        result.text =
            console.readUnechoed(L("Incolla il testo e chiudi con Ctrl-D (non viene mostrato):",
                                   "Paste the text and end it with Ctrl-D (it is not shown):") +
                                     std::string("\n"),
                                 Console::Until::endOfInput, maxSize + 1);
        if (result.text->size() > maxSize) {
            result.text.reset();
            result.failure = Failure::tooLarge;
        }
        return result;
    }
    if (path == "-") {
        return readStream(console.in());
    }
    // A directory opens as a stream that reads as empty; it is no text at all.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return {};
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return {};
    }
    return readStream(file);
}

std::string InputText::message(Failure failure, const std::string& path) {
    std::string name = path == "-" ? L("lo standard input", "standard input") : path;
    switch (failure) {
    case Failure::tooLarge:
        return L("Troppo testo in " + name + ": si legge al massimo 1 MiB.",
                 "Too much text in " + name + ": at most 1 MiB is read.");
    // unreadable breaks out to the general message after the switch.
    case Failure::unreadable:
        break;
    }
    return L("Non riesco a leggere " + name + ".", "Can't read " + name + ".");
}

} // namespace carrowen::cli
