#include "app/Application.h"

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

Application* getApplication() { return g_application.load(std::memory_order_acquire); }

void setApplication(Application* application) { g_application.store(application, std::memory_order_release); }
