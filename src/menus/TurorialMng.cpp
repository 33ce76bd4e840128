#include "menus/TurorialMng.h"

#include "app/Application.h"
#include "core/BackgroundWriter.h"
#include "core/Device.h"
#include "utils/ofLog.h"
#include "utils/XmlHelpers.h"

#include <tinyxml.h>

#include <utility>

TurorialMng& TurorialMng::instance() {
    static TurorialMng manager;
    return manager;
}

void TurorialMng::addTutorial(std::unique_ptr<ATutorial> tutorial) {
    if (tutorial) m_tutorials.push_back(std::move(tutorial));
}

ATutorial* TurorialMng::find(const std::string& id) const {
    for (const auto& tutorial : m_tutorials)
        if (tutorial->id() == id) return tutorial.get();
    return nullptr;
}

std::string TurorialMng::savePath() const {
    Application* application = getApplication();
    return application ? application->dataPath(kSaveFile) : std::string();
}

void TurorialMng::load() {
    const std::string path = savePath();
    std::string text;
    if (path.empty() || !getDevice() || !readSavedDocument(path, text)) return;
    TiXmlDocument document;
    if (!xmlParseText(&document, text) || !document.RootElement()) {
        logMessage(OF_ERROR, "Tutorial save %s does not parse; it is kept as %s.broken and the tutorials start new",
                   path.c_str(), path.c_str());
        getDevice()->writeDocument(path + ".broken", text);
        return;
    }
    for (const TiXmlElement* child = document.RootElement()->FirstChildElement("Tutorial"); child;
         child = child->NextSiblingElement("Tutorial"))
        if (ATutorial* tutorial = find(xmlGetString(child, "id", std::string()))) tutorial->loadState(child);
}

void TurorialMng::save() {
    const std::string path = savePath();
    if (path.empty() || !getDevice()) return;
    TiXmlDocument document;
    TiXmlElement* root = xmlAddElement(&document, "Tutorials");
    for (const auto& tutorial : m_tutorials) {
        TiXmlElement* element = xmlAddElement(root, "Tutorial");
        element->SetAttribute("id", tutorial->id());
        tutorial->saveState(element);
    }
    saveDocument(path, xmlPrintDocument(document));
}

void TurorialMng::deleteAll() { m_tutorials.clear(); }

void TurorialMng::tickAll(double elapsedMs) {
    // By index: a tick may add a tutorial.
    for (size_t i = 0; i < m_tutorials.size(); ++i) {
        double elapsed = elapsedMs;
        m_tutorials[i]->tick(&elapsed);
    }
}

void TurorialMng::onScreen(const std::string& screenName) {
    for (size_t i = 0; i < m_tutorials.size(); ++i) {
        ATutorial& tutorial = *m_tutorials[i];
        if (tutorial.screenName() == screenName) {
            if (!tutorial.complete && !tutorial.active) tutorial.start();
        } else if (tutorial.active) {
            tutorial.stop();
        }
    }
}
