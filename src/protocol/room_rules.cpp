/*
 * Decides which rooms a random join may land in. One test looks at a room's state and size, the
 * other compares its properties with those the joiner expects.
 */
#include "protocol/room_rules.h"

#include <algorithm>

namespace brimvale::protocol {

bool matchesExpectedProperties(const Properties& roomProperties,
                               const std::vector<std::string>& lobbyProperties, const Properties& expected) {
    // An empty `expected` matches every room, since nothing is left to fail.
    for (const auto& [key, value] : expected) {
        if (std::find(lobbyProperties.begin(), lobbyProperties.end(), key) == lobbyProperties.end())
            return false;
        const auto it = roomProperties.find(key);
        if (it == roomProperties.end() || !bitwiseEqual(it->second, value)) return false;
    }
    return true;
}

bool joinableAtRandom(bool isVisible, bool isOpen, std::uint32_t maxPlayers, std::uint32_t playerCount,
                      std::uint32_t wantedMaxPlayers) {
    if (!isVisible || !isOpen) return false;
    if (maxPlayers != 0 && playerCount >= maxPlayers) return false;
    // The wanted size must match exactly: 2 rejects a room of 4 and also an unlimited one, whose
    // maxPlayers is 0.
    if (wantedMaxPlayers != 0 && wantedMaxPlayers != maxPlayers) return false;
    return true;
}

}  // namespace brimvale::protocol
