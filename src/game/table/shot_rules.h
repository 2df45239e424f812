// The shared shot rules (rules/shot_rules.h) under the names the table's components use. The rules
// themselves live in the rules layer, which brimvale-server links too. Main thread only here.
#pragma once

#include "rules/shot_rules.h"

namespace game {

using brimvale::rules::BallGroup;
using brimvale::rules::ShotJudgement;
using brimvale::rules::ShotRules;

}  // namespace game
