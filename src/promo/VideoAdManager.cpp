/*
 * Reads the current language's ad list, a JSON object whose members are ads with a "layout" and
 * "files", and keeps each ad that has at least one file, registering a screen for each that has a
 * layout. It then listens for "play_video_ad", handing the first text of the event to the device,
 * and for settings updates. Each update rebuilds the table that maps element names to ad names
 * from "video_ad_show_elements". Nothing is done while the device has no ad ready, and that
 * readiness is asked again at every call.
 */
#include "promo/VideoAdManager.h"

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/Event.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonDocument.h"
#include "utils/ofLog.h"

namespace {

constexpr char kPlayVideoAd[] = "play_video_ad";

bool adReady() {
    Device* device = getDevice();
    return device && device->isVideoAdReady();
}

} // namespace

VideoAdManager::VideoAdManager() = default;

VideoAdManager::~VideoAdManager() {
    // Removal is skipped once the event manager is already gone.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void VideoAdManager::setHooks(PathLocalizer localizer, LayoutRegistrar registrar) {
    m_localizer = std::move(localizer);
    m_registrar = std::move(registrar);
}

void VideoAdManager::loadLayouts(const std::string& listPath) {
    if (!adReady()) return;
    // Listening starts before the read, so an unreadable list still leaves "play_video_ad" heard.
    EventManager::instance()->addListener(kPlayVideoAd, this);
    m_ads.clear();
    std::string text;
    const std::string path = m_localizer ? m_localizer(listPath) : listPath;
    Device* device = getDevice();
    if (device && device->readResource(path, text)) {
        JsonDocument document(text);
        if (!document.root().isValid())
            logMessage(OF_WARNING, "video ads: \"%s\" is no JSON object; no ads", path.c_str());
        for (JsonValue ad = document.root().firstChild(); ad.isValid(); ad = ad.nextSibling()) {
            VideoAdRecord record;
            record.name = ad.name();
            const std::string layout = ad.child("layout").toString(std::string());
            // Resolved against the unlocalized list path, not the localized path the text was read
            // from.
            if (!layout.empty()) record.layout = resolveRelativePath(listPath, layout);
            JsonValue files = ad.child("files");
            if (files.type() == JSON_ARRAY) {
                for (JsonValue file = files.firstChild(); file.isValid(); file = file.nextSibling()) {
                    const std::string name = file.toString(std::string());
                    if (file.type() == JSON_STRING && !name.empty())
                        record.files.push_back(resolveRelativePath(listPath, name));
                }
            }
            // An ad without files is dropped entirely: no screen is registered for it, and since
            // it is missing from m_ads the element table ignores it too.
            if (record.files.empty()) continue;
            if (!record.layout.empty() && m_registrar)
                m_registrar("videoad_" + toLower(record.name) + "_layout", record.layout);
            m_ads[record.name] = std::move(record);
        }
    }
    if (Config* config = appConfig()) {
        // Defaults come before the first rebuild, which reads the element setting; an empty
        // setting gives an empty table.
        config->setDefaultBool(ConfigKey::video_ad_enabled, false);
        config->setDefaultInt(ConfigKey::video_ad_last_show, 0);
        config->setDefaultInt(ConfigKey::video_ad_show_interval, 3600);
        config->setDefaultString(ConfigKey::video_ad_show_elements, "");
    }
    rebuildElementTable();
    EventManager::instance()->addListener(event_config_file_update, this);
}

bool VideoAdManager::onEvent(Event* event) {
    if (!event || !adReady()) return false;
    if (event->name == kPlayVideoAd) {
        const std::vector<std::string>* texts = event->parameter.asTexts();
        if (!texts || texts->empty()) return false;
        AppServices* services = appServices();
        // Without the services the text is used as the path unchanged.
        const std::string path = services ? services->resourcePath((*texts)[0]) : (*texts)[0];
        // No playback delegate, the flag on; what the device makes of it is
        // its own business and a failure is not told.
        getDevice()->playVideoAd(path, nullptr, 1);
    } else if (event->name == event_config_file_update) {
        rebuildElementTable();
    }
    return false;
}

void VideoAdManager::rebuildElementTable() {
    Config* config = appConfig();
    const std::string text = config ? config->getString(ConfigKey::video_ad_show_elements) : std::string();
    std::map<std::string, std::string> table;
    if (!text.empty()) {
        JsonDocument document(text);
        for (JsonValue ad = document.root().firstChild(); ad.isValid(); ad = ad.nextSibling()) {
            // Entries for unknown ads or that are not arrays are skipped; an element named under
            // two ads maps to the one read later.
            if (!m_ads.count(ad.name()) || ad.type() != JSON_ARRAY) continue;
            for (JsonValue element = ad.firstChild(); element.isValid(); element = element.nextSibling()) {
                const std::string name = element.toString(std::string());
                if (!name.empty()) table[name] = ad.name();
            }
        }
    }
    // Built without the lock and swapped in under it, so a reader sees the old table or the new
    // one, whole.
    ScopedLock guard(m_lock);
    m_elementAds = std::move(table);
}

// Returns a copy, since the table may be replaced on the HTTP worker while the caller still holds
// it.
std::map<std::string, std::string> VideoAdManager::elementTable() {
    ScopedLock guard(m_lock);
    return m_elementAds;
}
