// Number texts shared by the table, the winner screen and the menus: the default number form of
// floats, coin amounts with blank thousands separators, and the short "k"/"M" prize form.
// Pure functions, any thread.
#pragma once

#include <string>

namespace game {

// Shortest text that reads back as the same float: 45.0 gives "45", 44.5 gives "44.5".
std::string formatNumber(float value);
// Pattern "0,0" under the invariant culture with every "," replaced by a blank: 1000 gives "1 000".
std::string formatCoins(long long amount);
// Below 1000 the number; below a million thousands with "k"; else millions with "M". A whole multiple
// is written without decimals ("5k", "30M"), otherwise with one rounded decimal ("4.5k", "1.5M").
std::string formatPrize(long long amount);
// Pattern "0.0": one decimal, rounded half away from zero ("3.0", "2.5").
std::string formatOneDecimal(double value);

}  // namespace game
