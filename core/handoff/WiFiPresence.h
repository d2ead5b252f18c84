#pragma once

namespace carrowen {

// Where this computer is relative to a named Wi-Fi network.
enum class WiFiPresence {
    on,        // joined to that network
    elsewhere, // joined to some other Wi-Fi network
    offWiFi,   // on no Wi-Fi network
    unknown,   // the host cannot tell
};

} // namespace carrowen
