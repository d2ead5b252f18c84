// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/credentials/WiFiCardText.h"

#include "core/text/Text.h"
#include "core/text/UnicodeText.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace carrowen {

namespace {

using Characters = std::vector<std::string>;

// Which kind of label a field came from; the field's value goes to the SSID or to the password
// accordingly.
enum class Kind { network, password };

// Longer labels come before the shorter ones they contain, and every password label before
// every network label, so that "wifi password" and "network key" are read as the password.
constexpr std::array<std::string_view, 26> passwordLabels = {"wpa key",       "network key",
                                                             "wifi password", "wi-fi password",
                                                             "wlan password", "wlan-passwort",
                                                             "wlan passwort", "password",
                                                             "passwort",      "kennwort",
                                                             "passcode",      "pass",
                                                             "pwd",           "pw",
                                                             "key",           "chiave",
                                                             "codice",        "code",
                                                             "mot de passe",  "mdp",
                                                             "clé",           "cle",
                                                             "contraseña",    "contrasena",
                                                             "clave",         "senha"};

// Searched only after every password label, so a network label is accepted only where no password
// label already covers those characters; "network name" is tried before "network" and "name".
constexpr std::array<std::string_view, 26> networkLabels = {
    "network name",  "wifi name",     "wi-fi name",   "nome della rete",
    "nome rete",     "nome wi-fi",    "nome wifi",    "nom du réseau",
    "nom du reseau", "nombre de red", "nome da rede", "netzwerkname",
    "netzwerk",      "ssid",          "network",      "wireless",
    "wifi",          "wi-fi",         "wlan",         "rete",
    "réseau",        "reseau",        "red",          "rede",
    "name",          "nome"};

bool isBlank(const std::string& c) {
    return c == " " || c == "\t";
}

bool isQuoteMark(const std::string& c) {
    return c == "\"" || c == "'" || c == "«" || c == "»" || c == "“" || c == "”" || c == "‘" ||
           c == "’";
}

void trimBlanks(Characters& text) {
    auto first = std::find_if_not(text.begin(), text.end(), isBlank);
    text.erase(text.begin(), first);
    while (!text.empty() && isBlank(text.back())) {
        text.pop_back();
    }
}

// A value as written after its label, without the separators, quote marks and trailing
// punctuation around it.
std::string clean(Characters text) {
    // Example: after the label in "SSID: «Home-5G»," the value ": «Home-5G»," loses the ':' and
    // blanks, then the opening guillemet, then the trailing ',' and '»', leaving Home-5G.
    trimBlanks(text);
    auto isLeadingSeparator = [](const std::string& c) {
        return c == ":" || c == "=" || c == "-" || c == "–" || c == "|" || c == "/" || c == "：";
    };
    // Separators are stripped repeatedly with blanks between them, so " = : value" still yields
    // value; a leading '-' or '/' of the value itself is removed as well.
    while (!text.empty() && isLeadingSeparator(text.front())) {
        text.erase(text.begin());
        trimBlanks(text);
    }
    while (!text.empty() && isQuoteMark(text.front())) {
        text.erase(text.begin());
    }
    auto isTrailing = [](const std::string& c) {
        return isQuoteMark(c) || c == "," || c == ";" || c == "|" || c == "/" || c == "：" ||
               isBlank(c);
    };
    // Only quote marks, the listed punctuation and blanks are cut from the end; a trailing '-',
    // ':' or '=' stays.
    while (!text.empty() && isTrailing(text.back())) {
        text.pop_back();
    }
    trimBlanks(text);
    return UnicodeText::joined(text);
}

// A matched label as a half-open range [start, end) of character positions in the line.
struct Occurrence {
    std::size_t start;
    std::size_t end;
    Kind kind;
};

// A label must be followed by one of these or by the end of the line, so "keys" does not match the
// label "key".
bool endsLabel(const std::string& c) {
    return c == ":" || c == " " || c == "=" || c == "-" || c == "\t" || c == "/" || c == "|" ||
           c == "：";
}

// The labelled fields of one line, in line order; values may be empty (a label alone).
std::vector<std::pair<Kind, std::string>> fields(const Characters& line) {
    // Matching runs on lower-cased characters, but values are cut from the original line, so their
    // case is kept.
    Characters lower;
    lower.reserve(line.size());
    for (const auto& c : line) {
        lower.push_back(UnicodeText::lowercased(c));
    }

    std::vector<Occurrence> accepted;
    auto search = [&](std::string_view label, Kind kind) {
        Characters pattern = UnicodeText::characters(label);
        if (pattern.empty() || pattern.size() > lower.size()) {
            return;
        }
        for (std::size_t at = 0; at + pattern.size() <= lower.size(); ++at) {
            if (!std::equal(pattern.begin(), pattern.end(), lower.begin() + at)) {
                continue;
            }
            std::size_t end = at + pattern.size();
            // "pass" inside "compass" and "network" at the start of "networking" are words,
            // not labels.
            if (at > 0 &&
                (UnicodeText::isLetter(lower[at - 1]) || UnicodeText::isDigit(lower[at - 1]))) {
                continue;
            }
            if (end < lower.size() && !endsLabel(lower[end])) {
                continue;
            }
            // A match overlapping an accepted one is dropped; since password labels run first and
            // longer before shorter, "wifi password" claims its characters and the later
            // "password" and "wifi" inside it are rejected.
            bool overlaps = std::any_of(accepted.begin(), accepted.end(),
                                        [&](const auto& o) { return at < o.end && o.start < end; });
            if (!overlaps) {
                accepted.push_back({at, end, kind});
            }
        }
    };
    for (auto label : passwordLabels) {
        search(label, Kind::password);
    }
    for (auto label : networkLabels) {
        search(label, Kind::network);
    }
    // Accepted ranges never overlap, so sorting by start puts them in line order.
    std::sort(accepted.begin(), accepted.end(),
              [](const auto& a, const auto& b) { return a.start < b.start; });

    std::vector<std::pair<Kind, std::string>> result;
    for (std::size_t i = 0; i < accepted.size(); ++i) {
        // Example: in "SSID: Home PW: abc" the ssid value is ": Home " up to the start of "pw",
        // and the pw value ": abc" runs to the line's end.
        std::size_t valueEnd = i + 1 < accepted.size() ? accepted[i + 1].start : line.size();
        Characters value(line.begin() + static_cast<std::ptrdiff_t>(accepted[i].end),
                         line.begin() + static_cast<std::ptrdiff_t>(valueEnd));
        result.emplace_back(accepted[i].kind, clean(std::move(value)));
    }
    return result;
}

// A name as text recognition tends to misread it: O for 0, l for 1 or I, S for 5, B for 8,
// Z for 2, separators lost. Two names that fold alike are taken to be the same name.
Characters fold(const std::string& text) {
    // Example: "Home_5G" and "HOME-SG" both fold to h,o,m,e,s,g and so count as the same name.
    Characters out;
    for (const auto& original : UnicodeText::characters(text)) {
        std::string c = UnicodeText::lowercased(original);
        if (c == " " || c == "\t" || c == "_" || c == "-" || c == "." || c == "·" || c == "'" ||
            c == "’") {
            continue;
        }
        if (c == "0") {
            c = "o";
        } else if (c == "1" || c == "i" || c == "|" || c == "!") {
            c = "l";
        } else if (c == "5") {
            c = "s";
        } else if (c == "8") {
            c = "b";
        } else if (c == "2") {
            c = "z";
        }
        out.push_back(std::move(c));
    }
    return out;
}

// Levenshtein edit distance in characters.
std::size_t distance(const Characters& a, const Characters& b) {
    // Keeps one row of the dynamic-programming table: row[j] is the distance from the first i
    // characters of a to the first j of b, and diagonal holds the previous row's row[j-1]; "home"
    // to "hame" gives 1.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t above = row[j];
            std::size_t substitution = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, substitution});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The network in range that the recognised name most likely is: one that folds alike, or,
// unless strict, the nearest within a tolerance that grows with the name's length.
std::optional<std::string> closest(const std::string& name,
                                   const std::vector<std::string>& candidates, bool strict) {
    Characters folded = fold(name);
    if (folded.empty()) {
        return std::nullopt;
    }
    std::vector<Characters> folds;
    folds.reserve(candidates.size());
    for (const auto& candidate : candidates) {
        folds.push_back(fold(candidate));
        // An exact fold match returns at once, in candidate order, before any distance is
        // computed.
        if (folds.back() == folded) {
            return candidate;
        }
    }
    if (strict) {
        return std::nullopt;
    }
    // Tolerance example: 3 folded characters allow 0 edits, 4 to 7 allow 1, and 8 or more allow 2.
    std::size_t allowed = folded.size() < 8 ? folded.size() / 4 : 2;
    std::optional<std::size_t> best;
    std::size_t bestDistance = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        std::size_t d = distance(folds[i], folded);
        // The strict < keeps the first candidate among equal distances.
        if (d <= allowed && (!best || d < bestDistance)) {
            best = i;
            bestDistance = d;
        }
    }
    if (!best) {
        return std::nullopt;
    }
    return candidates[*best];
}

} // namespace

// Without an SSID there is no code; any password makes the security secured, and its absence makes
// it open.
std::optional<WiFiQRCode> WiFiCardText::Result::code() const {
    if (!ssid) {
        return std::nullopt;
    }
    return WiFiQRCode{*ssid, password,
                      password ? CurrentNetwork::Security::secured : CurrentNetwork::Security::open,
                      false};
}

WiFiCardText::Result WiFiCardText::parse(const std::vector<std::string>& lines,
                                         const std::vector<std::string>& nearby) {
    std::vector<Characters> kept;
    for (const auto& line : lines) {
        // Lines that are empty after trimming are dropped, so "the next line" below means the next
        // non-empty line.
        std::string text = trimmed(line);
        if (!text.empty()) {
            kept.push_back(UnicodeText::characters(text));
        }
    }
    std::vector<std::vector<std::pair<Kind, std::string>>> fieldsOfLine;
    fieldsOfLine.reserve(kept.size());
    for (const auto& line : kept) {
        fieldsOfLine.push_back(fields(line));
    }

    Result result;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        // The binding copies each pair, so the next-line fallback can fill value without changing
        // fieldsOfLine.
        for (auto [kind, value] : fieldsOfLine[i]) {
            // A label alone on its line: the value is written on the next line.
            if (value.empty() && i + 1 < kept.size() && fieldsOfLine[i + 1].empty()) {
                value = clean(kept[i + 1]);
            }
            if (value.empty()) {
                continue;
            }
            // The first non-empty value of each kind wins, and later ones are ignored.
            if (kind == Kind::network && !result.ssid) {
                result.ssid = value;
            } else if (kind == Kind::password && !result.password) {
                result.password = value;
            }
        }
    }

    if (result.ssid) {
        if (!nearby.empty()) {
            // A labelled name is replaced by a network in range when one folds alike or lies
            // within the tolerance; otherwise it is kept as read.
            if (auto match = closest(*result.ssid, nearby, false)) {
                result.ssid = *match;
            }
        }
        return result;
    }
    if (nearby.empty()) {
        return result;
    }
    // No label for the name: a line that is the name of a network in range.
    for (const auto& line : kept) {
        std::string text = UnicodeText::joined(line);
        Characters folded = fold(text);
        if (folded.empty()) {
            continue;
        }
        bool matches = std::any_of(nearby.begin(), nearby.end(),
                                   [&](const std::string& name) { return fold(name) == folded; });
        if (matches) {
            result.ssid = closest(text, nearby, true);
            break;
        }
    }
    return result;
}

} // namespace carrowen
