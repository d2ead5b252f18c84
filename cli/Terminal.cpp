#include "cli/Terminal.h"

#include <cstdio>
#include <istream>
#include <ostream>

namespace carrowen::cli {

Terminal::Terminal(std::ostream& out, std::ostream& err, std::istream& in)
    : out_(out), err_(err), in_(in) {}

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

void Terminal::line(std::string_view text) {
    out_ << printable(text) << '\n';
}

void Terminal::document(const JSONValue& value) {
    out_ << value.serialized() << '\n';
}

void Terminal::error(std::string_view kind, const std::string& message, JSONValue details) {
    if (!json) {
        err_ << "carrowen: " << printable(message) << '\n';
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

} // namespace carrowen::cli
