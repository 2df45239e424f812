/*
 * Picks which canvas the scene opens with by whether a "LoggedType" preference exists; a null
 * prefs counts as none.
 */
#include "game/online/start_script_controller.h"

#include "engine/prefs/prefs.h"
#include "game/online/ui_text.h"

namespace game {

void StartScriptController::start() {
    if (prefs && prefs->hasKey("LoggedType"))
        setShown(splashCanvas, true);
    else
        setShown(LoginCanvas, true);
}

void StartScriptController::HideAllElements() {
    setShown(menuCanvas, true);
}

}  // namespace game
