/*
 * Builds a blank router draft with a new id and RouterKind::glinet, and tidies a draft for storing
 * by trimming address, user and Wi-Fi name.
 */
#include "app/tray/RouterDraft.h"

#include "core/text/Text.h"

namespace carrowen {

RouterSettings RouterDraft::fresh() {
    return RouterSettings::make(makeUUID(), "", RouterKind::glinet, std::nullopt, std::nullopt, "",
                                "", "");
}

RouterSettings RouterDraft::readyToSave(RouterSettings draft) {
    draft.host = trimmed(draft.host);
    // Trimming comes first, so an address of only spaces also takes the family's default host.
    if (draft.host.empty()) {
        draft.host = RouterKinds::defaultHost(draft.kind);
    }
    draft.username = trimmed(draft.username);
    if (draft.username.empty()) {
        draft.username = RouterKinds::defaultUsername(draft.kind);
    }
    draft.wifiSSID = trimmed(draft.wifiSSID);
    return draft;
}

} // namespace carrowen
