// PrefsReset: deletes every stored preference (the account switch and a settings button call it).
// Uses the store it is given, or the default store file. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/prefs/prefs.h"

namespace game {

class PrefsReset : public engine::Component {
public:
    engine::Prefs* prefs = nullptr;  // the program's store; nullptr: the file at Prefs::defaultPath()

    // Removes every key and saves; false (logged by the store) when the file could not be written.
    bool resetAll();
};

}  // namespace game
