#include "x_server.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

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

}  // namespace

bool displayAvailable(std::string& reason) {
    static int state = 0;  // 0 unknown, 1 yes, 2 no
    static std::string why;
    if (state == 0) {
        const char* d = std::getenv("DISPLAY");
        if (d && *d) {
            state = 1;
        } else {
            // A display number unlikely to be taken by another run on this machine.
            int n = 100 + static_cast<int>(getpid() % 800);
            std::string number = std::to_string(n);
            std::string name = ":";
            name += number;
            pid_t pid = fork();
            if (pid == 0) {
                execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
                       nullptr);
                _exit(127);
            }
            if (pid < 0) {
                state = 2;
                why = "cannot start Xvfb (fork failed)";
            } else {
                server.pid = pid;
                std::string socketName = "X";
                socketName += number;
                auto socket = std::filesystem::path("/tmp/.X11-unix") / socketName;
                for (int i = 0; i < 100 && state == 0; ++i) {
                    int status = 0;
                    if (waitpid(pid, &status, WNOHANG) == pid) {
                        server.pid = 0;
                        state = 2;
                        why =
                            "no X display: $DISPLAY is unset and Xvfb could not start (install Debian's "
                            "xvfb)";
                    } else if (std::filesystem::exists(socket)) {
                        setenv("DISPLAY", name.c_str(), 1);
                        state = 1;
                    } else {
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    }
                }
                if (state == 0) {
                    state = 2;
                    why = "no X display: Xvfb did not come up within 5 s";
                }
            }
        }
    }
    reason = why;
    return state == 1;
}

}  // namespace window_test
