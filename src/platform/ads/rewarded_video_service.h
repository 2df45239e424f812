// The game's view of a rewarded-video service: whether a placement has a video ready, and showing it
// with a callback that gets how it ended. Implemented by LocalAdNetwork (a countdown screen served by
// brimvale-server, drawn by the program) and FakeAdNetwork (tests).
//
// Threads: main thread only. show() returns at once; its callback runs later, exactly once, never from
// inside the call.
#pragma once

#include <functional>
#include <string>

namespace brimvale::platform {

// The numbers are the service's own result codes.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

class RewardedVideoService {
public:
    virtual ~RewardedVideoService() = default;
    virtual bool isReady(const std::string& placement) const = 0;
    // A placement that is not ready ends in Failed.
    virtual void show(const std::string& placement, std::function<void(ShowResult)> done) = 0;
};

}  // namespace brimvale::platform
