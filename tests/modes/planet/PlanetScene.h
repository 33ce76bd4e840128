#pragma once
// A planet on the recording backend: the fixture world's games (PlanetWorld)
// with the widget fixture's planet files (fixtures/widget/, pictures made by
// tools/planet/make_widget_fixtures.sh), installed as the planet host of the
// process's PlanetLogic; the widget tree's services with a picture cache over
// the same root; and a PlanetWidget read from XML, with a planet control over
// it inside a 1024x768 screen. fire and water are start elements (opened);
// steam, mud and lava are elements the player has not opened.

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <map>
#include <string>

#include "kit/ScopedRecordingBackend.h"
#include "modes/planet/PlanetControl.h"
#include "modes/planet/PlanetElement.h"
#include "modes/planet/PlanetHost.h"
#include "modes/planet/PlanetImage.h"
#include "modes/planet/PlanetLogic.h"
#include "modes/planet/PlanetWidget.h"
#include "modes/planet/PlanetWorld.h"
#include "ui/LayoutEnvironment.h"

inline const std::string kPlanetWidgetRoot = std::string(PK_TESTS_DIR) + "/modes/planet/fixtures/widget";

// The world with the widget fixture's planet files as set 0. The widget
// tree's services install a device of their own over the world's, so the
// world keeps its files in a table of its own.
class WidgetWorld : public PlanetWorld {
public:
    WidgetWorld() {
        plantFolder(*device, kPlanetWidgetRoot);
        imageRoot = kPlanetWidgetRoot + "/resolution/1024x768";
        files = device->files;
    }
    bool readResource(const std::string& path, std::string& text) override { return readDocument(path, text); }
    bool readDocument(const std::string& path, std::string& text) override {
        auto it = files.find(path);
        if (it == files.end()) return false;
        text = it->second;
        return true;
    }
    void writeDocument(const std::string& path, const std::string& text) override {
        writes.push_back(path);
        files[path] = text;
    }
    bool deleteFile(const std::string& path) override { return files.erase(path) > 0; }

    std::map<std::string, std::string> files;
};

class PlanetScene {
public:
    explicit PlanetScene(float contentScale = 1.0f) {
        setPlanetHost(&world);
        ScreenScaler::instance().contentScale = contentScale;
        PlanetLogic::instance()->init();
        screen.setFrame(ofRectangle(0.0f, 0.0f, 1024.0f, 768.0f));
        planet = new PlanetWidget();
        planet->setOwned(true);
        read(*planet);
        screen.addChild(planet);
    }
    ~PlanetScene() {
        screen.removeAllChildren();
        setPlanetHost(nullptr);
    }

    // The widget's own element of a layout file.
    static void read(PlanetWidget& widget) {
        TiXmlDocument document;
        document.Parse("<PlanetWidget name=\"Planet\" x=\"0\" y=\"0\" width=\"400\" height=\"200\"/>");
        widget.loadFromXml("planet/test.xml", document.RootElement());
    }
    PlanetLogic& logic() { return *PlanetLogic::instance(); }
    PlanetElement& element(const std::string& name) { return *logic().findElement(name); }
    PlanetImage* layer(const std::string& name) { return dynamic_cast<PlanetImage*>(planet->findChild(name, true)); }
    // The control over the planet, in planet mode.
    PlanetControl& control() {
        if (!m_controlled) {
            m_control.setPlanet(planet);
            m_controlled = true;
        }
        return m_control;
    }

    ScopedRecordingBackend backend;
    WidgetWorld world;
    LayoutEnvironment environment{kPlanetWidgetRoot, "1024x768"};
    Widget screen;
    PlanetWidget* planet = nullptr;

private:
    PlanetControl m_control;
    bool m_controlled = false;
};
