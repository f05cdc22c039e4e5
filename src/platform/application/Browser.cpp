#include "platform/application/Browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include "platform/log/Log.h"

extern char** environ;

namespace tb {

bool OpenInBrowser(const std::string& url) {
    std::string address(url);
    char tool[] = "xdg-open";
    char* argv[] = {tool, address.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Log::Write("Cannot start a browser (xdg-open is missing)");
        return false;
    }
    // Reaped without blocking the frame; xdg-open returns as soon as it handed the address on.
    waitpid(pid, nullptr, WNOHANG);
    return true;
}

}  // namespace tb
