/*
 * Turns layer names into positions in one shared back-to-front list; a position holds only until
 * setOrder replaces that list.
 */
#include "engine/render/sorting_layers.h"

#include <algorithm>

namespace engine {

SortingLayers& SortingLayers::global() {
    static SortingLayers layers;
    return layers;
}

SortingLayers::SortingLayers() : order_{"Background", "Default", "tableLayer", "Foreground"} {}

void SortingLayers::setOrder(std::vector<std::string> backToFront) {
    if (std::find(backToFront.begin(), backToFront.end(), "Default") == backToFront.end())
        backToFront.insert(backToFront.begin(), "Default");
    order_ = std::move(backToFront);
}

int SortingLayers::index(const std::string& name) {
    auto it = std::find(order_.begin(), order_.end(), name);
    if (it != order_.end()) return static_cast<int>(it - order_.begin());
    // Looking a name up also registers it, so later calls with the same name get the same
    // position.
    order_.push_back(name);
    return static_cast<int>(order_.size()) - 1;
}

}  // namespace engine
