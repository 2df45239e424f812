#include "x_server.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace window_test {

namespace {

struct Xvfb {
    pid_t pid = 0;
    ~Xvfb() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};
Xvfb server;

// Starts a private Xvfb on a display number it finds free itself (-displayfd: it writes the number
// to the pipe once it listens), so a display of another run or user is never taken for ours.
bool startXvfb(std::string& display, std::string& why) {
    int fds[2];
    if (pipe(fds) != 0) {
        why = "cannot start Xvfb (pipe failed)";
        return false;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
               nullptr);
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        why = "cannot start Xvfb (fork failed)";
        return false;
    }
    server.pid = pid;
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool done = false;
    while (!done && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char c = 0;
        const auto n = read(fds[0], &c, 1);
        if (n <= 0) break;  // Xvfb ended before it named its display
        if (c == '\n') {
            done = !number.empty();
            break;
        }
        number += c;
    }
    close(fds[0]);
    if (!done) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        server.pid = 0;
        why = "no X display: $DISPLAY is unset and Xvfb did not come up (install Debian's xvfb)";
        return false;
    }
    display = ":" + number;
    return true;
}

}  // namespace

bool displayAvailable(std::string& reason) {
    static int state = 0;  // 0 unknown, 1 yes, 2 no
    static std::string why;
    if (state == 0) {
        const char* d = std::getenv("DISPLAY");
        std::string display;
        if (d && *d) {
            state = 1;
        } else if (startXvfb(display, why)) {
            setenv("DISPLAY", display.c_str(), 1);
            state = 1;
        } else {
            state = 2;
        }
    }
    reason = why;
    return state == 1;
}

}  // namespace window_test
