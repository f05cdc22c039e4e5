/*
 * Reads the application's settings from app.json and keeps one copy for the whole process. Load
 * only returns what it read: Current() gives empty strings until Use stores a config. All four
 * values must be present, or Load throws.
 */
#include "platform/config/AppConfig.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace tb {

namespace {
AppConfig g_config;

std::string Required(const nlohmann::json& doc, const char* key, const std::string& file) {
    auto it = doc.find(key);
    // The type is tested before get, which would otherwise throw the library's own error without
    // the file's name.
    if (it == doc.end() || !it->is_string() || it->get<std::string>().empty())
        throw std::runtime_error(file + ": \"" + key + "\" must be a non-empty string");
    return it->get<std::string>();
}
}  // namespace

AppConfig AppConfig::Load(const std::filesystem::path& configDir) {
    const std::string file = (configDir / "app.json").string();
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file + ": cannot read the file");
    std::stringstream ss;
    ss << in.rdbuf();
    nlohmann::json doc;
    try {
        // The last two arguments let parse errors throw and make the parser skip comments in the
        // file.
        doc = nlohmann::json::parse(ss.str(), nullptr, true, true);
    } catch (const nlohmann::json::parse_error& e) {
        throw std::runtime_error(file + ": " + e.what());
    }
    if (!doc.is_object()) throw std::runtime_error(file + ": expected an object");
    AppConfig c;
    c.applicationId = Required(doc, "applicationId", file);
    c.storePagePrefix = Required(doc, "storePagePrefix", file);
    c.makerPage = Required(doc, "makerPage", file);
    c.privacyPolicy = Required(doc, "privacyPolicy", file);
    return c;
}

const AppConfig& AppConfig::Current() {
    return g_config;
}
void AppConfig::Use(AppConfig config) {
    // Assigned in place, so references taken earlier from Current() see the new values.
    g_config = std::move(config);
}

}  // namespace tb
