#pragma once

#include <string>
#include <string_view>

namespace carrowen {

// Leading and trailing white space and line breaks removed, as for every name the user
// types (host, user name, router Wi-Fi name).
std::string trimmed(std::string_view text);

} // namespace carrowen
