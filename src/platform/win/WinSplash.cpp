/*
 * Shows the pictures listed in the splash list one after another, each for its own time, as hidden
 * image widgets under one root widget. It then starts the application's loader, and hides itself
 * once loading has ended, the timeout has passed and the application reports done. Enter builds
 * the widgets and picks the first state. Update walks from showing images through starting the
 * loader and loading to loaded, calling finish until the splash hides. Hiding also starts the
 * Steam manager with the application's achievements.
 */
#include "platform/win/WinSplash.h"

#include <tinyxml.h>

#include <cstdlib>

#include "app/Application.h"
#include "screens/SetupQueue.h"
#include "core/Device.h"
#include "kit/ofGraphics.h"
#include "utils/ofLog.h"
#include "media/ScreenScaler.h"
#include "platform/win/SteamworksManager.h"
#include "ui/YImage.h"
#include "utils/XmlHelpers.h"

namespace {

constexpr char kSplashList[] = "data/splash.xml";
constexpr char kRoot[] = "root";
// The z at which the root is added to the layout.
constexpr int kRootZ = 65535;

// A display time that is missing, not wholly a number or negative is the
// default second: a picture should never flash by unseen.
double secondsOf(const char* text) {
    if (!text || !*text) return 1.0;
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    // Examples: "2.5" gives 2.5; "2s" stops parsing at "s"; "-1", "nan" and "4000" fall outside 0
    // to 3600. Each of these last four gives 1.0.
    if (*end != '\0' || !(seconds >= 0.0) || seconds > 3600.0) return 1.0;
    return seconds;
}

}  // namespace

WinSplash::WinSplash() = default;
WinSplash::~WinSplash() = default;

void WinSplash::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Layout::loadFromXml(basePath, element);
    if (element && element->Attribute("timeout"))
        m_timeoutMs = static_cast<double>(xmlGetFloat(element, "timeout", 5.0f)) * 1000.0;
    // A negative or NaN timeout becomes 0.
    if (!(m_timeoutMs >= 0.0)) m_timeoutMs = 0.0;
}

std::vector<std::pair<std::string, double>> WinSplash::readSplashList(const std::string& text) {
    std::vector<std::pair<std::string, double>> list;
    TiXmlDocument document;
    // A failed parse yields an empty list, and enter then goes straight to starting the loader.
    if (!xmlParseText(&document, text) || !document.RootElement()) {
        logMessage(OF_WARNING, "splash: \"%s\" does not parse; no pictures are shown", kSplashList);
        return list;
    }
    for (const TiXmlElement* entry = document.RootElement()->FirstChildElement("Splash"); entry;
         entry = entry->NextSiblingElement("Splash")) {
        const std::string path = xmlGetString(entry, "path", std::string());
        // Entries without a path are skipped.
        if (path.empty()) continue;
        list.emplace_back(path, secondsOf(entry->Attribute("time")) * 1000.0);
    }
    return list;
}

void WinSplash::enter() {
    Layout::enter();
    m_entries.clear();
    m_index = 0;
    Application* application = getApplication();
    std::string text;
    Device* device = getDevice();
    // If a root already exists from an earlier enter, nothing is rebuilt, and with the entries
    // just cleared the splash goes straight to starting the loader.
    if (!findChild(kRoot, false) && application && device &&
        device->readResource(application->resourcePath(kSplashList), text)) {
        const ScreenScaler& scaler = ScreenScaler::instance();
        // A design size of 0 falls back to the layout's frame.
        const float width = scaler.designWidth ? static_cast<float>(scaler.designWidth) : m_frame.width;
        const float height = scaler.designHeight ? static_cast<float>(scaler.designHeight) : m_frame.height;
        auto root = std::make_unique<Widget>(kRoot);
        for (const auto& item : readSplashList(text)) {
            // A leading "/" names the picture inside the image folder itself.
            TiXmlElement description("Image");
            description.SetAttribute("name", "splash");
            description.SetAttribute("image", "/" + item.first);
            description.SetDoubleAttribute("width", width);
            description.SetDoubleAttribute("height", height);
            auto image = std::make_unique<YImage>();
            image->loadFromXml(getXmlFile(), &description);
            image->setOwned(true);
            image->setVisible(false);
            m_entries.push_back(SplashEntry{image.get(), item.second});
            // The root takes the widget, and m_entries keeps only a borrowed pointer to it.
            root->addChild(image.release(), 0, false);
        }
        root->addChild(nullptr, 0, true);
        // With no entries, the root is deleted at the end of this scope together with its
        // children.
        if (!m_entries.empty()) {
            root->setOwned(true);
            root->enter();
            root->didAppear();
            addChild(root.release(), kRootZ);
            m_elapsedMs = 0.0;
            m_state = kShowingImages;
            showImage(0, true);
            return;
        }
    }
    m_state = kStartLoader;
}

void WinSplash::update(double& elapsedMs) {
    Layout::update(elapsedMs);
    // The counter runs from the last picture switch and keeps running through loading, which
    // finish's timeout reads.
    m_elapsedMs += elapsedMs;
    switch (m_state.load()) {
        case kShowingImages:
            if (m_index >= m_entries.size()) {
                m_state = kStartLoader;
            } else if (m_entries[m_index].timeMs <= m_elapsedMs) {
                m_elapsedMs = 0.0;
                showImage(m_index, false);
                ++m_index;
                // Past the last entry this does nothing, and the next update moves on to starting
                // the loader.
                showImage(m_index, true);
            }
            break;
        case kStartLoader:
            // The state is set first, so the loader is started only once.
            m_state = kLoading;
            startLoading();
            break;
        case kLoading:
            if (!loadingRunning()) {
                m_state = kLoaded;
                finish();
            }
            break;
        case kLoaded:
            finish();
            break;
        default:
            break;
    }
}

void WinSplash::finish() {
    // Waits until the counter reaches the timeout, so a loader ending early leaves the splash up;
    // it returns at once if already hidden.
    if (!isVisible() || m_elapsedMs < m_timeoutMs) return;
    Application* application = getApplication();
    if (application && !application->isDone()) return;
    setVisible(false);
    logMessage(OF_NOTICE, "splash: hidden");
    if (application) SteamworksManager::instance()->init(application->getAchievementsMng());
}

void WinSplash::draw() {
    ofSetColor(255, 255, 255, 255);
    ofPushMatrix();
    // Draws in design units under the scaler's transform.
    ScreenScaler::instance().applyDrawTransform();
    Layout::draw();
    ofPopMatrix();
}

void WinSplash::startLoading() {
    if (Application* application = getApplication()) application->startLoader();
}

bool WinSplash::loadingRunning() const {
    Application* application = getApplication();
    return application && application->loaderRunning();
}

void WinSplash::showImage(size_t index, bool visible) {
    // Out-of-range indexes and null images are ignored.
    if (index < m_entries.size() && m_entries[index].image) m_entries[index].image->setVisible(visible);
}
