#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace carrowen::settings_detail {

// Standard Base64 with padding, for bytes kept in a text format.
std::string base64Encode(std::string_view bytes);
// Nothing when the text is not padded standard Base64.
std::optional<std::string> base64Decode(std::string_view text);

} // namespace carrowen::settings_detail
