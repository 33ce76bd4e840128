/*
 * Provides the process-wide planet host: the installed one if set, otherwise a function-local
 * ServicesPlanetHost that forwards each request to the game flow, app, media, UI and device
 * services looked up at call time. Most forwarding methods check their service or path and fall
 * back to an empty string, null or false, so the host can be queried before those services exist.
 */
#include "modes/planet/PlanetHost.h"

#include "core/AppServices.h"
#include "core/BackgroundWriter.h"
#include "core/Device.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "media/MediaServices.h"
#include "ui/Layout.h"
#include "ui/UiServices.h"
#include "utils/ofUtils.h"

namespace {

// Not owned; held only until setPlanetHost replaces or clears it.
PlanetHost* s_installed = nullptr;

} // namespace

PlanetHost& planetHost() {
    // Created on first use and kept for the process, so falling back after setPlanetHost(nullptr)
    // needs no allocation.
    static ServicesPlanetHost services;
    return s_installed ? *s_installed : services;
}

void setPlanetHost(PlanetHost* host) { s_installed = host; }

const GameList* ServicesPlanetHost::gameList() {
    GameFlow* flow = currentGameFlow();
    // Services are looked up on each call rather than cached, so a flow created or replaced later
    // is picked up.
    return flow ? &flow->gameList() : nullptr;
}

Game* ServicesPlanetHost::getGame(const std::string& name) {
    GameFlow* flow = currentGameFlow();
    return flow ? flow->getGame(name) : nullptr;
}

std::string ServicesPlanetHost::currentGameName() {
    GameFlow* flow = currentGameFlow();
    return flow ? flow->getCurrentGameName() : std::string();
}

std::string ServicesPlanetHost::mainGameName() {
    GameFlow* flow = currentGameFlow();
    return flow ? flow->gameList().getFirstPackageName() : std::string();
}

void ServicesPlanetHost::setCurrentGame(const std::string& name) {
    if (GameFlow* flow = currentGameFlow()) flow->setCurrentGame(name);
}

const LogicElementInfo* ServicesPlanetHost::openedElementDefinition(const std::string& name) {
    GameFlow* flow = currentGameFlow();
    if (!flow) return nullptr;
    // Only the main elements table is searched; the returned pointer points into the flow's table,
    // not a copy.
    const OpenedElementsManager::ElementMap& table = flow->openedElements().mainElements();
    auto found = table.find(name);
    return found == table.end() ? nullptr : &found->second;
}

std::string ServicesPlanetHost::currentScreenName() {
    UiServices* ui = uiServices();
    Layout* screen = ui ? ui->currentLayout() : nullptr;
    return screen ? screen->getRegistryName() : std::string();
}

Config* ServicesPlanetHost::config() { return appConfig(); }

Goods* ServicesPlanetHost::goods() {
    AppServices* services = appServices();
    return services ? services->getGoods() : nullptr;
}

int64_t ServicesPlanetHost::now() { return appNow(); }

uint32_t ServicesPlanetHost::systemTime() { return ofGetSystemTime(); }

std::string ServicesPlanetHost::dataPath(const std::string& relative) {
    AppServices* services = appServices();
    return services ? services->dataPath(relative) : std::string();
}

std::string ServicesPlanetHost::imagePath(const std::string& relative, int setIndex) {
    MediaServices* media = mediaServices();
    return media ? media->imagePath(relative, setIndex) : std::string();
}

bool ServicesPlanetHost::readResource(const std::string& path, std::string& text) {
    Device* device = getDevice();
    // An empty path is refused before reaching the device.
    return device && !path.empty() && device->readResource(path, text);
}

bool ServicesPlanetHost::readDocument(const std::string& path, std::string& text) {
    return !path.empty() && readSavedDocument(path, text);
}

void ServicesPlanetHost::writeDocument(const std::string& path, const std::string& text) {
    if (!path.empty()) saveDocument(path, text);
}

bool ServicesPlanetHost::deleteFile(const std::string& path) {
    Device* device = getDevice();
    if (!device || path.empty()) return false;
    // The flush must come before the delete; reversed, a queued write could land later and restore
    // the file.
    if (BackgroundWriter* writer = getBackgroundWriter()) writer->flush(path);
    return device->deleteFile(path);
}
