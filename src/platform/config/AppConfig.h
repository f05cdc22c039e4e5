#pragma once
// Build settings read from config/app.json: the application identifier and the outside
// addresses. Nothing here is secret; ad keys live in their own file.
#include <filesystem>
#include <string>

namespace tb {

struct AppConfig {
    std::string applicationId;
    std::string storePagePrefix;  // the app's own page is this plus applicationId
    std::string makerPage;
    std::string privacyPolicy;

    // Throws with "file:line:col: reason" when the file is missing or malformed.
    static AppConfig Load(const std::filesystem::path& configDir);
    static const AppConfig& Current();
    static void Use(AppConfig config);
};

}  // namespace tb
