// An X display for the window tests: the one in $DISPLAY, or a private Xvfb started for the run and
// stopped at its end. available() is false (with the reason) when neither can be had.
#pragma once

#include <string>

namespace window_test {

bool displayAvailable(std::string& reason);

}  // namespace window_test
