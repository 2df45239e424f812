// SortingLayers: the named drawing layers of world-space renderers, back to front. A renderer on a
// later layer is drawn over one on an earlier layer; within a layer the sorting order decides, then
// depth (farther first). Process-wide; scenes may set the order at build time. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace engine {

class SortingLayers {
public:
    static SortingLayers& global();

    // Replaces the order, back to front. "Default" is kept (added first when missing).
    void setOrder(std::vector<std::string> backToFront);
    // Position of the layer; an unknown name is appended after the known ones (drawn in front).
    int index(const std::string& name);
    const std::vector<std::string>& order() const { return order_; }

private:
    SortingLayers();
    std::vector<std::string> order_;
};

}  // namespace engine
