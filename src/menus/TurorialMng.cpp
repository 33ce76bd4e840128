/*
 * A process-wide manager keeps its tutorials in a vector of owning pointers and registers itself
 * with IReload when built, so a replaced save folder calls reload, which resets every tutorial and
 * then reads the saved states back. load matches saved "Tutorial" elements to tutorials by id, so
 * tutorials must be added before it runs. onScreen sets and clears each tutorial's active flag and
 * keeps a running count of active ones. tickAll gives every tutorial its own copy of the elapsed
 * time.
 */
#include "menus/TurorialMng.h"

#include "core/AppServices.h"
#include "core/BackgroundWriter.h"
#include "core/DamagedFile.h"
#include "core/Device.h"
#include "utils/ofLog.h"
#include "utils/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>
#include <utility>

TurorialMng& TurorialMng::instance() {
    // Built on the first call; its destructor runs at process exit, unregisters from IReload and
    // deletes the tutorials.
    static TurorialMng manager;
    return manager;
}

TurorialMng::TurorialMng() { IReload::registerReloadable(this); }

TurorialMng::~TurorialMng() {
    IReload::unregisterReloadable(this);
    deleteAll();
}

void TurorialMng::addTutorial(std::unique_ptr<ATutorial> tutorial) {
    if (!tutorial) return;
    for (const auto& held : m_tutorials)
        if (held.get() == tutorial.get()) {
            // The same pointer is already in the vector; letting this unique_ptr delete it would
            // leave a dangling entry that is deleted a second time later.
            tutorial.release();  // already owned through the held pointer
            return;
        }
    m_tutorials.push_back(std::move(tutorial));
}

void TurorialMng::addTutorial(ATutorial* tutorial) { addTutorial(std::unique_ptr<ATutorial>(tutorial)); }

ATutorial* TurorialMng::find(const std::string& id) const {
    // A linear search; when ids repeat, the first added wins.
    for (const auto& tutorial : m_tutorials)
        if (tutorial->id() == id) return tutorial.get();
    return nullptr;
}

std::string TurorialMng::tutorialSavePath() {
    AppServices* services = appServices();
    return services ? services->dataPath(kSaveFile) : std::string();
}

void TurorialMng::load() {
    const std::string path = tutorialSavePath();
    std::string text;
    if (path.empty() || !getDevice() || !readSavedDocument(path, text)) return;
    TiXmlDocument document;
    if (!xmlParseText(&document, text) || !document.RootElement()) {
        // The fresh file with the current states is written only when setting the damaged one
        // aside succeeded.
        if (setAsideDamagedFile(path, text, "Tutorial save", "does not parse", "the tutorials start new")) save();
        return;
    }
    for (const TiXmlElement* child = document.RootElement()->FirstChildElement("Tutorial"); child;
         child = child->NextSiblingElement("Tutorial"))
        if (ATutorial* tutorial = find(xmlGetString(child, "id", std::string()))) tutorial->loadState(child);
}

void TurorialMng::save() {
    const std::string path = tutorialSavePath();
    if (path.empty() || !getDevice()) return;
    TiXmlDocument document;
    TiXmlElement* root = xmlAddElement(&document, kSaveRoot);
    // One element per tutorial, in the order they were added.
    for (const auto& tutorial : m_tutorials) tutorial->saveState(xmlAddElement(root, "Tutorial"));
    saveDocument(path, xmlPrintDocument(document));
}

void TurorialMng::deleteAll() { m_tutorials.clear(); }

void TurorialMng::resetAll() {
    for (const auto& tutorial : m_tutorials) tutorial->reset();
    m_activeCount = 0;
}

void TurorialMng::reload() {
    // Resetting first means a tutorial missing from the new file ends up never shown instead of
    // keeping its old state.
    resetAll();
    load();
}

void TurorialMng::tickAll(double elapsedMs) {
    // By index: a tick may add a tutorial.
    for (size_t i = 0; i < m_tutorials.size(); ++i) {
        // A fresh copy for each tutorial, since tick may change the value through the pointer and
        // the next tutorial would otherwise see the changed time.
        double elapsed = elapsedMs;
        m_tutorials[i]->tick(&elapsed);
    }
}

void TurorialMng::onScreen(const std::string& screenName) {
    for (size_t i = 0; i < m_tutorials.size(); ++i) {
        ATutorial& tutorial = *m_tutorials[i];
        if (tutorial.matches(screenName)) {
            // Skipping active ones keeps repeated calls for the same screen from starting a
            // tutorial twice or counting it twice.
            if (tutorial.complete || tutorial.active) continue;
            // The flag is set before start, so a call to onScreen from inside start sees this
            // tutorial as active.
            tutorial.active = true;
            logMessage(OF_VERBOSE, "tutorial %s started on %s", tutorial.id().c_str(), screenName.c_str());
            tutorial.start();
            ++m_activeCount;
        } else if (tutorial.active) {
            tutorial.active = false;
            tutorial.stop();
            // The clamp holds the count at 0 if a tutorial is stopped after resetAll has already
            // zeroed the count.
            m_activeCount = std::max(0, m_activeCount - 1);
        }
    }
}
