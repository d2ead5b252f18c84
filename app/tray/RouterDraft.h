#pragma once

#include "core/records/RouterSettings.h"

namespace carrowen {

// The rules for the router being edited in the settings window, apart from any window.
namespace RouterDraft {

// A router not yet described: a new id, no name, GL.iNet with its address and user, no
// passwords and no Wi-Fi.
RouterSettings fresh();

// The draft as it is stored: the address, the user name and the router's Wi-Fi name without
// the white space around them, and an address or user left empty replaced by the family's
// default.
RouterSettings readyToSave(RouterSettings draft);

} // namespace RouterDraft

} // namespace carrowen
