// The tables a player can choose online, each with its entry fee: the menu builds its table list from
// them and an invitation from another player is checked against them. Constant data, any thread.
#pragma once

#include <array>

namespace game {

struct TableChoice {
    int tableNumber;
    int fee;
};
// Pocket calling for the eight ball from table 2, for every ball from table 4, the aiming line alone
// from table 7; table 0 is the offline one and is not listed.
inline constexpr std::array<TableChoice, 7> kTableChoices{
    {{1, 100}, {2, 250}, {3, 500}, {4, 1000}, {5, 2500}, {6, 5000}, {7, 10000}}};

// The listed table numbered `tableNumber`, or nullptr.
inline const TableChoice* findTableChoice(int tableNumber) {
    for (const TableChoice& c : kTableChoices)
        if (c.tableNumber == tableNumber) return &c;
    return nullptr;
}

}  // namespace game
