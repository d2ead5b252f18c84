// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/credentials/WiFiQRCode.h"

#include "core/records/AppLanguage.h"
#include "core/records/HandoffTarget.h"
#include "core/text/Text.h"
#include "core/text/UnicodeText.h"

#include <utility>
#include <vector>

namespace carrowen {

namespace {

// One key and value of a code, kept in the order they appear; finish never stores a field whose
// key is blank, so each stored key is non-empty.
struct Field {
    std::string key; // trimmed and upper-cased
    std::string value;
};

// One character of a value, remembering whether it was escaped: an escaped quote at either
// end of a value is part of it, an unescaped pair around it is not.
struct ValueCharacter {
    // One element of the list UnicodeText::characters returns, which may span several bytes.
    std::string text;
    bool escaped = false;
};

// Strips only spaces and tabs; text that is empty or all blanks gives an empty string, e.g. "
// S\t" gives "S".
std::string trimmedBlanks(std::string_view text) {
    constexpr std::string_view blanks = " \t";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    auto last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

// Splits "S:Name;T:WPA;P:x;;" into fields. A backslash makes the next character literal,
// the first unescaped colon of a field separates key and value, an unescaped semicolon
// ends the field.
std::vector<Field> fieldsOf(const std::vector<std::string>& characters, std::size_t start) {
    std::vector<Field> fields;
    std::string key;
    std::vector<ValueCharacter> value;
    // Set by the field's first unescaped colon; any later colon is part of the value, so "P:a:b"
    // has the value "a:b".
    bool valueStarted = false;
    bool escaping = false;

    // Builds the field from the collected characters and resets the state for the next one. A
    // blank key drops the field, so the closing ";;" of a code adds nothing. Surrounding quotes
    // are removed only when there are at least two characters and both end ones are unescaped:
    // "\"abc\"" gives abc, "\\\"abc\\\"" keeps its quotes, and a lone quote stays.
    auto finish = [&] {
        std::string name = asciiUppercased(trimmedBlanks(key));
        if (!name.empty()) {
            std::size_t first = 0;
            std::size_t end = value.size();
            auto isQuote = [](const ValueCharacter& c) { return !c.escaped && c.text == "\""; };
            if (value.size() >= 2 && isQuote(value.front()) && isQuote(value.back())) {
                ++first;
                --end;
            }
            std::string text;
            for (std::size_t i = first; i < end; ++i) {
                text += value[i].text;
            }
            fields.push_back({std::move(name), std::move(text)});
        }
        key.clear();
        value.clear();
        valueStarted = false;
    };

    for (std::size_t i = start; i < characters.size(); ++i) {
        const std::string& c = characters[i];
        // An escape applies to whatever character follows, on the key side as well as the value
        // side; a trailing backslash with nothing after it is dropped.
        if (escaping) {
            escaping = false;
            if (valueStarted) {
                value.push_back({c, true});
            } else {
                key += c;
            }
        } else if (c == "\\") {
            escaping = true;
        } else if (c == ";") {
            finish();
        } else if (c == ":" && !valueStarted) {
            valueStarted = true;
        } else if (valueStarted) {
            value.push_back({c, false});
        } else {
            key += c;
        }
    }
    // A last field with no closing semicolon still counts, e.g. "S:Name" at the end of the text.
    if (valueStarted || !key.empty()) {
        finish();
    }
    return fields;
}

// When a key repeats, the first field with that key wins. The pointer refers into fields and stays
// valid only while that vector lives.
const std::string* firstValue(const std::vector<Field>& fields, std::string_view key) {
    for (const auto& field : fields) {
        if (field.key == key) {
            return &field.value;
        }
    }
    return nullptr;
}

} // namespace

// The English text is built once here, so what() can hand out a pointer that lives as long as the
// error.
WiFiQRCode::ParseError::ParseError(Kind kind, std::string ssid)
    : kind_(kind), ssid_(std::move(ssid)), english_(messageIn(false)) {}

WiFiQRCode::ParseError WiFiQRCode::ParseError::enterprise(std::string ssid) {
    return ParseError(Kind::enterprise, std::move(ssid));
}

WiFiQRCode::ParseError WiFiQRCode::ParseError::notWiFi() {
    return ParseError(Kind::notWiFi, {});
}

WiFiQRCode::ParseError WiFiQRCode::ParseError::missingSSID() {
    return ParseError(Kind::missingSSID, {});
}

// The final return covers only a Kind value outside the three cases.
std::string WiFiQRCode::ParseError::messageIn(bool italian) const {
    switch (kind_) {
    case Kind::enterprise:
        return italian ? "«" + ssid_ +
                             "» chiede nome utente e certificato (WPA Enterprise): il router "
                             "non può collegarsi da un QR."
                       : "«" + ssid_ +
                             "» asks for a username and certificate (WPA Enterprise): the "
                             "router can't join it from a QR code.";
    case Kind::notWiFi:
        return italian ? "Questo QR non contiene una rete Wi-Fi."
                       : "This QR code doesn't hold a Wi-Fi network.";
    case Kind::missingSSID:
        return italian ? "Nel QR manca il nome della rete."
                       : "The QR code is missing the network's name.";
    }
    return {};
}

std::string WiFiQRCode::ParseError::message() const {
    return L(messageIn(true), messageIn(false));
}

WiFiQRCode WiFiQRCode::parse(std::string_view text) {
    // Characters are counted after trimming, so leading spaces do not hide the prefix. The prefix
    // is compared case-insensitively, so "wifi:" is accepted as well.
    auto characters = UnicodeText::characters(trimmed(text));
    if (characters.size() < 5) {
        throw ParseError::notWiFi();
    }
    std::string prefix;
    for (std::size_t i = 0; i < 5; ++i) {
        prefix += characters[i];
    }
    if (asciiUppercased(prefix) != "WIFI:") {
        throw ParseError::notWiFi();
    }
    auto fields = fieldsOf(characters, 5);

    const std::string* name = firstValue(fields, "S");
    // A name that is present but empty is treated the same as a missing one.
    if (name == nullptr || name->empty()) {
        throw ParseError::missingSSID();
    }
    const std::string* typeValue = firstValue(fields, "T");
    std::string type = typeValue ? asciiUppercased(*typeValue) : std::string();
    // An enterprise network needs an identity and a certificate the router cannot be given
    // this way; a code that names an EAP method or an identity is one, whatever its type.
    if (type.find("EAP") != std::string::npos || firstValue(fields, "E") ||
        firstValue(fields, "I")) {
        throw ParseError::enterprise(*name);
    }

    WiFiQRCode code;
    code.ssid = *name;
    // An empty password counts as none, so password is either absent or non-empty.
    if (const std::string* password = firstValue(fields, "P"); password && !password->empty()) {
        code.password = *password;
    }
    // Examples: "T:WEP;P:x" is secured; "P:x" with no type is secured; no type and no password is
    // open; "T:nopass;P:x" is open but still keeps its password.
    if (type == "NOPASS" || type == "NONE" || type == "OPEN") {
        code.security = CurrentNetwork::Security::open;
    } else if (type.empty()) {
        code.security =
            code.password ? CurrentNetwork::Security::secured : CurrentNetwork::Security::open;
    } else {
        code.security = CurrentNetwork::Security::secured;
    }
    // Only a present H field can set the flag; any other value, "false" included, leaves it false.
    if (const std::string* hidden = firstValue(fields, "H")) {
        std::string flag = asciiUppercased(*hidden);
        code.isHidden = flag == "TRUE" || flag == "1" || flag == "YES" || flag == "HIDDEN";
    }
    return code;
}

HandoffTarget WiFiQRCode::target() const {
    // isHidden is not carried over, and clonedMAC is explicitly left empty.
    HandoffTarget target;
    target.ssid = ssid;
    target.password = password;
    target.security = security;
    target.clonedMAC = std::nullopt;
    return target;
}

} // namespace carrowen
