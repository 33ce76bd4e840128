#include "app/Application.h"

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "utils/StringUtils.h"

#include <atomic>
#include <ctime>

namespace {

std::atomic<Application*> g_application{nullptr};

void stripTrailingSlashes(std::string& path) {
    while (!path.empty() && path.back() == '/') path.pop_back();
}

} // namespace

Application::Application() : now(static_cast<int64_t>(std::time(nullptr))) {}

Application::~Application() {
    Application* self = this;
    g_application.compare_exchange_strong(self, nullptr);
}

void Application::setResourceFolder(const std::string& path) {
    m_resourceFolder = path;
    stripTrailingSlashes(m_resourceFolder);
}

void Application::setDataFolder(const std::string& path) {
    m_dataFolder = path;
    stripTrailingSlashes(m_dataFolder);
}

std::string Application::resourcePath(const std::string& relative) const {
    if (relative.empty() || relative[0] == '/' || relative[0] == '\\') return m_resourceFolder + relative;
    return m_resourceFolder + "/" + relative;
}

std::string Application::dataPath(const std::string& relative) const {
    return joinPath(m_dataFolder, relative);
}

std::string Application::documentsPath(const std::string& relative) const {
    if (m_documentsFolder.empty()) return dataPath(relative);
    return joinPath(m_documentsFolder, relative);
}

std::string Application::userConfigPath() const { return dataPath("config.txt"); }

void Application::initConfig() {
    m_config.reset();
    m_config = std::make_unique<Config>();
    m_config->setDefaults();
    m_config->setResourceFile(resourcePath(ConfigFile::resourceConfig));
    // The data folder may be set again later; the path is asked at each use.
    m_config->setUserFileProvider([this] { return userConfigPath(); });
    m_config->load();

    m_config->setUInt(ConfigKey::social_net_session_number,
                      m_config->getUInt(ConfigKey::social_net_session_number) + 1);
    m_config->setInt(ConfigKey::social_net_session_begin, static_cast<int32_t>(now));
    m_config->save();

    if (m_config->getString(ConfigKey::notify_first_run_time).empty()) {
        m_config->setInt(ConfigKey::notify_first_run_time, static_cast<int32_t>(now));
    }
}

Application* getApplication() { return g_application.load(std::memory_order_acquire); }

void setApplication(Application* application) { g_application.store(application, std::memory_order_release); }
