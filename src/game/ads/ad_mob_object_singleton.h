// AdMobObjectSingleton: one process-wide record, made on first use, of whether a house ad has been
// shown during this run; a house-ad controller created later fetches no more house-ad data. Main thread.
#pragma once

namespace game {

class AdMobObjectSingleton {
public:
    static AdMobObjectSingleton& Instance() {
        static AdMobObjectSingleton instance;
        return instance;
    }
    bool houseAdDisplayed = false;

private:
    AdMobObjectSingleton() = default;
};

}  // namespace game
