#pragma once
// The shipped world for the landscape benchmarks, on the recording backend:
// the shipped first episode with its element and group pictures loaded, the
// landscape game widget over two copies of the shipped game page, and the
// group "Basics" open on both sides.

#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../tests/core/ScriptableDevice.h"
#include "app/Application.h"
#include "core/Device.h"
#include "game/GameFlow.h"
#include "kit/RecordingGraphicsBackend.h"
#include "kit/ofGraphics.h"
#include "media/ElementImagesManager2.h"
#include "media/ImageManager.h"
#include "platform/win/WinDevice.h"
#include "screens/GroupLandscapeGameWidget.h"
#include "screens/GroupLandscapeWidgetElements.h"
#include "screens/GroupLandscapeWidgetGroups.h"
#include "ui/FactoryKeys.h"
#include "widgets/GroupImagesManager.h"

inline constexpr const char* kLandscapeBenchScreen =
    R"(<GroupLandscapeGameWidget name="game" width="1024" height="768">
    <PaneController name="left" x="0" y="20" width="500" height="700"><Widget xml="/landscape/game_page.xml"/></PaneController>
    <PaneController name="right" x="512" y="20" width="500" height="700"><Widget xml="/landscape/game_page.xml"/></PaneController>
</GroupLandscapeGameWidget>)";

class LandscapeBenchWorld {
public:
    LandscapeBenchWorld() {
        m_previous = ofSetGraphicsBackend(std::make_unique<RecordingGraphicsBackend>());
        installDevice(std::make_unique<ScriptedAnswers<WinDevice>>());
        char pattern[] = "/tmp/pk_landscape_bench_XXXXXX";
        if (const char* made = mkdtemp(pattern)) m_folder = made;
        application = std::make_unique<Application>();
        application->setResourceFolder(PK_DATA_DIR);
        application->setDataFolder(m_folder);
        setApplication(application.get());
        application->initConfig();
        registerWidgetClasses();
        registerTransitionClasses();
        application->createImageManager();
        application->getImageManager()->setResolutionSet(0, {"1024x768", 1.0f});
        application->getElementImagesManager()->load("elements/elements.xml", application->getImageManager());
        loadGroupImages(*application->getGroupImagesManager(), application->getImageManager());
        application->getGameFlow()->init();
        // As loading does: the new games' saves reach the current save
        // version, which they would otherwise read from their files again at
        // every count of their progress.
        application->convertSaves(false);
        application->getGameFlow()->setCurrentGame("main_game_1");
        TiXmlDocument document;
        document.Parse(kLandscapeBenchScreen);
        widget.loadFromXml("landscape/screen.xml", document.RootElement());
        widget.enter();
        frames(3);
        widget.openGroupsOnBothSides("Basics", "Basics", true);
        frames(3);
    }
    ~LandscapeBenchWorld() {
        widget.leave();
        // The widget goes whole, before the application its pictures
        // return to: it unbinds the panes it holds as they still stand.
        m_widget.reset();
        setApplication(nullptr);
        application.reset();
        installDevice(nullptr);
        ofSetGraphicsBackend(std::move(m_previous));
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder);
    }
    LandscapeBenchWorld(const LandscapeBenchWorld&) = delete;
    LandscapeBenchWorld& operator=(const LandscapeBenchWorld&) = delete;

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            double elapsed = 16.0;
            widget.update(elapsed);
        }
    }

    std::unique_ptr<Application> application;

private:
    std::unique_ptr<GroupLandscapeGameWidget> m_widget = std::make_unique<GroupLandscapeGameWidget>();

public:
    GroupLandscapeGameWidget& widget = *m_widget;

private:
    std::unique_ptr<GraphicsBackend> m_previous;
    std::string m_folder;
};
