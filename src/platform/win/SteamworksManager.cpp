#include "platform/win/SteamworksManager.h"

#include "app/Application.h"
#include "core/Device.h"
#include "core/EventManager.h"
#include "game/AchievementsMng.h"
#include "kit/ofLog.h"
#include "platform/steam/SteamClient.h"

#include <cstdio>

namespace {

const char* const kImageFolder = "img";
const int kOverlayBottomLeft = 2;
const float kPumpSeconds = 0.1f;

bool refuse(const char* textKey) {
    logMessage(OF_ERROR, "SteamworksManager: %s", textKey);
    if (Application* application = getApplication()) application->showMessageBox(nullptr, 0, textKey, "DISMISS", "");
    return false;
}

} // namespace

SteamworksManager::SteamworksManager() = default;

SteamworksManager::~SteamworksManager() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    Application* application = getApplication();
    if (m_scheduler && application && &application->getScheduler() == m_scheduler) m_scheduler->cancel(this);
}

bool SteamworksManager::init(AchievementsMng* achievements) {
    Application* application = getApplication();
    m_client = steamClient();
    if (!application || !m_client || !m_client->init()) return refuse("ERROR_NO_STEAM");
    m_client->setWarningMessageHook([](int, const char*) {});
    m_client->setOverlayNotificationPosition(kOverlayBottomLeft);
    m_userStats = m_client->userStats();
    if (!m_userStats) return refuse("ERROR_NO_PERSONAL_STATS");
    if (!m_client->isLoggedOn()) return refuse("ERROR_NO_STEAM");

    if (Device* device = getDevice()) {
        std::string images = application->dataPath(kImageFolder);
        device->removeDirectory(images);
        device->createDirectory(images);
    }
    EventManager::instance()->addListener(event_achievement, this);
    m_scheduler = &application->getScheduler();
    m_scheduler->schedule(this, kPumpSeconds, -1);

    char text[32];
    std::snprintf(text, sizeof text, "%10lld", static_cast<long long>(m_client->getSteamID()));
    m_steamIdText = text;
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(m_client->getAppID()));
    m_appIdText = text;

    if (achievements) achievements->postUnlockedAchievements();
    return true;
}

void SteamworksManager::shutdown() {
    if (m_scheduler) m_scheduler->cancel(this);
    m_scheduler = nullptr;
    if (m_client) m_client->shutdown();
    m_userStats = nullptr;
}

void SteamworksManager::onTimer(double&) {
    if (m_client) m_client->runCallbacks();
}

bool SteamworksManager::onEvent(Event* event) {
    if (!event || event->name != event_achievement || !m_userStats) return false;
    const Achievement* achievement = event->parameter.asObject<Achievement>();
    if (!achievement || !achievement->done) return false;
    if (!m_userStats->setAchievement(achievement->openfeintid)) return false;
    // Stored at once: a set the client never stored is lost when it exits.
    if (!m_userStats->storeStats())
        logMessage(OF_WARNING, "SteamworksManager: storing %s failed", achievement->openfeintid.c_str());
    return true;
}
