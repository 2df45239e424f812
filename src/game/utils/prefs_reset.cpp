#include "game/utils/prefs_reset.h"

namespace game {

bool PrefsReset::resetAll() {
    if (prefs) return prefs->deleteAll();
    engine::Prefs store(engine::Prefs::defaultPath());
    return store.deleteAll();
}

}  // namespace game
