#include "platform/application/Application.h"

#include <algorithm>
#include <cctype>

#include "platform/application/Browser.h"
#include "platform/config/AppConfig.h"
#include "platform/log/Log.h"
#include "platform/scene/World.h"

namespace tb {

namespace {
std::vector<std::string> g_opened;
bool g_headless = false;

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), s.begin(), [](char p, char c) {
               return std::tolower(static_cast<unsigned char>(c)) == p;
           });
}
}  // namespace

void Application::Quit() {
    Log::Write("Quit");
    if (World* w = World::TryCurrent()) w->RequestQuit();
}

std::string Application::identifier() {
    return AppConfig::Current().applicationId;
}

bool IsSafeWebAddress(std::string_view url) {
    std::string_view rest;
    if (StartsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else if (StartsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else
        return false;
    if (rest.empty() || rest[0] == '/' || rest[0] == '-') return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

bool Application::OpenURL(std::string_view url) {
    if (!IsSafeWebAddress(url)) {
        Log::Write("Refused to open an address that is not http or https: " + std::string(url));
        return false;
    }
    g_opened.emplace_back(url);
    Log::Write("Open URL: " + std::string(url));
    if (g_headless) return true;
    return OpenInBrowser(std::string(url));
}

const std::vector<std::string>& Application::openedUrls() {
    return g_opened;
}
void Application::SetHeadless(bool headless) {
    g_headless = headless;
}
bool Application::headless() {
    return g_headless;
}

}  // namespace tb
