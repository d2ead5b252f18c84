// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/text/UnicodeText.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace carrowen {

namespace {

// Building a character break iterator loads its rules, so each thread keeps one; an
// iterator is not safe to share between threads.
icu::BreakIterator* characterBreaks() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return iterator.get();
}

// The first code point of the text, or a negative value when it is empty or starts with
// bytes that are not UTF-8.
UChar32 firstCodePoint(std::string_view character) {
    if (character.empty()) {
        return -1;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(character.data());
    auto length = static_cast<int32_t>(std::min<std::size_t>(character.size(), INT32_MAX));
    int32_t at = 0;
    UChar32 cp = 0;
    U8_NEXT(bytes, at, length, cp);
    return cp;
}

} // namespace

std::vector<std::string> UnicodeText::characters(std::string_view text) {
    std::vector<std::string> result;
    if (text.empty()) {
        return result;
    }
    // The iterator walks the UTF-8 bytes in place and reports byte offsets, so every
    // character is a slice of the text as given, malformed bytes included.
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    icu::BreakIterator* breaks = characterBreaks();
    if (U_SUCCESS(status) && breaks != nullptr) {
        breaks->setText(utext, status);
    }
    if (U_FAILURE(status) || breaks == nullptr) {
        utext_close(utext);
        // Without break rules the text can only be kept whole.
        result.emplace_back(text);
        return result;
    }
    int32_t start = breaks->first();
    for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; end = breaks->next()) {
        result.emplace_back(
            text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
        start = end;
    }
    // The iterator must not keep pointing at text that is about to go.
    static const icu::UnicodeString nothing;
    breaks->setText(nothing);
    utext_close(utext);
    return result;
}

std::string UnicodeText::lowercased(std::string_view character) {
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(character.data(), static_cast<int32_t>(character.size())));
    text.toLower(icu::Locale::getRoot());
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_SUCCESS(status)) {
        icu::UnicodeString composed = nfc->normalize(text, status);
        if (U_SUCCESS(status)) {
            text = std::move(composed);
        }
    }
    std::string out;
    text.toUTF8String(out);
    return out;
}

bool UnicodeText::isLetter(std::string_view character) {
    UChar32 cp = firstCodePoint(character);
    return cp >= 0 && u_hasBinaryProperty(cp, UCHAR_ALPHABETIC);
}

bool UnicodeText::isDigit(std::string_view character) {
    UChar32 cp = firstCodePoint(character);
    return cp >= 0 && u_isdigit(cp);
}

std::string UnicodeText::joined(const std::vector<std::string>& characters) {
    std::string out;
    for (const auto& c : characters) {
        out += c;
    }
    return out;
}

} // namespace carrowen
