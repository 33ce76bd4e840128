// The element shower over the planet widget fixture (see PlanetScene.h) with
// real effectors and particle widgets on the recording backend; the camera
// is the planet control, stepped by the test as the planet screen would.

#include "modes/planet/ElementShower.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Event.h"
#include "core/EventListener.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "game/LogicElementInfo.h"
#include "media/ScreenScaler.h"
#include "modes/planet/PlanetScene.h"
#include "ui/ParticleWidget.h"
#include "utils/AffineTransform.h"
#include "utils/Geometry.h"

namespace {

// What the shower announced: the cinema's element names, and the flag of
// every "e_shower_finish".
class Heard : public EventListener {
public:
    // Subscribes to the two events for the lifetime of the fixture; the destructor removes every
    // subscription of this listener at once.
    Heard() {
        EventManager::instance()->addListener(e_shower_finish, this);
        EventManager::instance()->addListener(e_planet_cinema_show_element, this);
    }
    ~Heard() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override {
        // A finish is recorded only when its parameter holds a bool; any other event whose
        // parameter holds a LogicElementInfo records that element's name.
        if (event->name == e_shower_finish) {
            if (const bool* quick = event->parameter.asObject<bool>()) finishes.push_back(*quick);
        } else if (const LogicElementInfo* info = event->parameter.asObject<LogicElementInfo>()) {
            shown.push_back(info->name);
        }
        return false;
    }
    std::vector<bool> finishes;
    std::vector<std::string> shown;
};

class Shower : public ::testing::Test {
protected:
    // Members are built in declaration order, so the scene exists before the listener and the
    // shower; the shower is built without a control, and the scene's control is handed to it here.
    Shower() {
        shower.setControl(&scene.control());
        scene.planet->enter();
        // Registry entries carry the capitalised names, while the scene's elements use lower case;
        // the cinema event reports the registry's name.
        for (const char* name : {"Fire", "Water", "Steam", "Mud", "Lava"}) {
            LogicElementInfo info;
            info.name = name;
            scene.world.registry[name] = info;
        }
        // A nonzero showed marks an element as already shown, so nothing waits until wait()
        // reopens it.
        for (const auto& entry : scene.logic().elements()) entry.second->showed = 1;
    }
    // Opened and waiting to be shown.
    void wait(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            // Opened with showed 0 is what makes an element wait to be shown in these tests.
            scene.element(name).opened = true;
            scene.element(name).showed = 0;
        }
    }
    // One frame of the planet screen: the camera, then the shower.
    void frame(double ms) {
        // The mover, scaler and rotator step before the shower, so the shower sees the camera's
        // state after this frame's step; the screen widgets update last.
        PlanetControl& control = scene.control();
        control.mover().update(ms);
        control.scaler().update(ms);
        control.rotate().update(ms);
        shower.update(ms);
        // The screen's update gets a local copy, so nothing it does with its argument can reach
        // ms.
        double step = ms;
        scene.screen.update(step);
    }
    void frames(int count, double ms = 20.0) {
        for (int i = 0; i < count; ++i) frame(ms);
    }
    bool cameraActive() {
        PlanetControl& control = scene.control();
        return control.mover().isActive() || control.scaler().isActive() || control.rotate().isActive();
    }
    // Alpha is the top byte of the 32-bit colour; 0x80FFFFFF gives 128.
    uint8_t alphaOf(Widget* widget) { return static_cast<uint8_t>(widget->getColor() >> 24); }
    // How often the glow under the picture reaches full light while stepped
    // in frames of 10 ms, until it is gone.
    int glowPulses(PlanetImage* picture) {
        // A pulse is counted when alpha, while rising, falls after a value above 230; counting
        // re-arms once alpha drops below 30. The loop advances the scene 10 ms per check and stops
        // when the glow is gone, or after 1000 frames (10 s).
        int pulses = 0;
        bool rising = true;
        int last = -1;
        for (int i = 0; i < 1000; ++i) {
            Widget* glow = picture->findChild("glow", true);
            if (!glow) break;
            const int alpha = alphaOf(glow);
            if (rising && last >= 0 && alpha < last && last > 230) {
                ++pulses;
                rising = false;
            }
            if (!rising && alpha < 30) rising = true;
            last = alpha;
            frame(10.0);
        }
        return pulses;
    }

    PlanetScene scene;
    Heard heard;
    ElementShower shower{nullptr, PlanetLogic::instance()};
};

TEST_F(Shower, OneByOneBurstsFadesGlowsAndMovesTheCameraOntoEachElement) {
    wait({"steam", "mud"});
    // The clock is set 50 past kNow so the stamp written by this start can be told apart from
    // kNow.
    scene.world.clock = PlanetWorld::kNow + 50;
    shower.start(ElementShower::kOneByOne);
    EXPECT_EQ(shower.mode, ElementShower::kOneByOne);
    EXPECT_TRUE(showInProgress);
    EXPECT_TRUE(shower.isBusy());
    // "mud" comes first by name.
    PlanetImage* mud = scene.layer("mud");
    // Only the element being shown gets its time at start; steam still waits with 0.
    EXPECT_EQ(scene.element("mud").showed, PlanetWorld::kNow + 50);
    EXPECT_EQ(scene.element("steam").showed, 0);
    EXPECT_TRUE(mud->isVisible());
    EXPECT_EQ(alphaOf(mud), 0) << "fades in from clear";
    auto* appear = dynamic_cast<ParticleWidget*>(scene.planet->findChild("efx_appear", false));
    ASSERT_NE(appear, nullptr);
    EXPECT_EQ(appear->file, ElementShower::kAppearParticles);
    EXPECT_NE(appear->getSystem(), nullptr) << "the shipped burst loads";
    EXPECT_FLOAT_EQ(appear->getTransform().getScale().x, 0.4f);
    auto* show = dynamic_cast<ParticleWidget*>(mud->findChild("efx_show", false));
    ASSERT_NE(show, nullptr);
    EXPECT_NE(show->getSystem(), nullptr);
    EXPECT_NE(mud->findChild("glow", false), nullptr);
    EXPECT_EQ(heard.shown, (std::vector<std::string>{"Mud"})) << "the capitalised name, found first";

    // The camera turns, zooms and moves onto the element; the effects wait.
    EXPECT_TRUE(cameraActive());
    EXPECT_TRUE(scene.control().scaler().isActive());
    // Even a 500 ms frame leaves the picture clear: the effects wait until the camera stops.
    frame(500.0);
    EXPECT_EQ(alphaOf(mud), 0) << "held while the camera moves";
    // Another 60 frames of 20 ms (1.2 s) let the camera settle at zoom level 1.
    frames(60);
    EXPECT_FALSE(cameraActive());
    EXPECT_NEAR(scene.control().scaler().level(), 1.0f, 1e-4f);
    // The element ends at the screen centre (512, 384).
    const ofPoint centre =
        transformPoint(rectCenter(mud->getLocalBounds()), mud->getWorldTransform());
    EXPECT_NEAR(centre.x, 512.0f, 1.0f);
    EXPECT_NEAR(centre.y, 384.0f, 1.0f);

    // The glow pulses three times, then the next element starts by itself.
    EXPECT_EQ(glowPulses(mud), 3);
    // The loops are bounded: at most 8 s for the next element and 12 s for the finish.
    for (int i = 0; i < 400 && heard.shown.size() < 2; ++i) frame(20.0);
    EXPECT_EQ(heard.shown, (std::vector<std::string>{"Mud", "Steam"}));
    EXPECT_EQ(alphaOf(mud), 255);
    for (int i = 0; i < 600 && heard.finishes.empty(); ++i) frame(20.0);
    // One finish carrying false: the one-by-one show is not the quick one.
    EXPECT_EQ(heard.finishes, (std::vector<bool>{false}));
    EXPECT_FALSE(showInProgress);
    EXPECT_FALSE(shower.isBusy());
    EXPECT_EQ(scene.planet->findChild("glow", true), nullptr) << "glows delete themselves";
}

TEST_F(Shower, InCityModeTheMapSlidesUntilTheElementIsAtTheWindowCentre) {
    ScreenScaler& window = ScreenScaler::instance();
    window.windowWidth = 1024;
    window.windowHeight = 768;
    window.viewScale = 1.0f;
    // Mode 1 is the city mode, in which the map must never turn.
    scene.control().setMode(1);
    // A map larger than the window with the element in its middle, so that
    // the map's edges, which stay beyond the window's, leave room to slide.
    scene.planet->setFrame(ofRectangle(-1500.0f, -1500.0f, 4000.0f, 4000.0f));
    PlanetImage* mud = scene.layer("mud");
    const float rootScale = mud->getParent()->getTransform().getScale().x;
    const ofRectangle frame = mud->getFrame();
    // The position is divided by the parent's scale so that, once scaled, the picture's centre
    // lands at 1700, 2300 in the map.
    mud->setPosition(1700.0f / rootScale - frame.width / 2, 2300.0f / rootScale - frame.height / 2);
    wait({"mud"});
    shower.start(ElementShower::kOneByOne);
    EXPECT_FALSE(scene.control().rotate().isActive()) << "a map never turns";
    frames(60);
    EXPECT_FALSE(cameraActive());
    EXPECT_FLOAT_EQ(scene.planet->getTransform().getRotation(), 0.0f);
    const ofPoint centre = transformPoint(rectCenter(mud->getLocalBounds()), mud->getWorldTransform());
    EXPECT_NEAR(centre.x, 512.0f, 1.0f);
    EXPECT_NEAR(centre.y, 384.0f, 1.0f);
}

TEST_F(Shower, APauseHoldsTheNextElementUntilItIsAskedFor) {
    wait({"steam", "mud"});
    // Paused before the start: the first element still shows, then the shower idles without
    // announcing a finish.
    shower.paused = true;
    shower.start(ElementShower::kCinema);
    for (int i = 0; i < 600 && shower.isBusy(); ++i) frame(20.0);
    EXPECT_FALSE(shower.isBusy());
    frames(50);
    EXPECT_EQ(heard.shown, (std::vector<std::string>{"Mud"})) << "held after the first";
    EXPECT_TRUE(heard.finishes.empty());
    shower.paused = false;
    frames(10);
    // Unpausing alone does not go on in the cinema; only showNext moves to the next element, and
    // it announces it at once.
    EXPECT_EQ(heard.shown.size(), 1u) << "waits for the cinema's next";
    shower.showNext();
    EXPECT_EQ(heard.shown, (std::vector<std::string>{"Mud", "Steam"}));
}

TEST_F(Shower, MoreThanThreeWaitingRunQuicklyOneEveryQuarterSecond) {
    wait({"fire", "lava", "mud", "steam", "water"});
    shower.start(ElementShower::kOneByOne);
    // Five waiting elements turn a one-by-one request into the quick mode, with one effect running
    // at start and no bursts.
    EXPECT_EQ(shower.mode, ElementShower::kQuick);
    EXPECT_EQ(shower.effectCount(), 1u);
    EXPECT_EQ(scene.planet->findChild("efx_appear", true), nullptr) << "no bursts";
    EXPECT_EQ(scene.planet->findChild("efx_show", true), nullptr);
    // Out to level -1 and back to 0 degrees over a second, no move onto an element.
    scene.planet->getTransform().setRotation(90.0f);
    frames(50);
    EXPECT_NEAR(scene.control().scaler().level(), -1.0f, 1e-4f);
    int started = 1;
    // Up to 100 frames of 50 ms (5 s) for all five elements and the finish.
    for (int i = 0; i < 100 && heard.finishes.empty(); ++i) {
        const size_t before = heard.shown.size();
        frame(50.0);
        started += heard.shown.size() > before ? 1 : 0;
    }
    EXPECT_EQ(heard.shown.size(), 5u);
    ASSERT_FALSE(heard.finishes.empty());
    // The finish flag is true in the quick mode.
    EXPECT_TRUE(heard.finishes[0]);
    // Idle in quick mode: each frame says so again.
    const size_t finishes = heard.finishes.size();
    frames(3);
    EXPECT_EQ(heard.finishes.size(), finishes + 3);
}

TEST_F(Shower, QuickStartsOneEvery250ms) {
    // Four waiting elements, one more than the one-by-one limit, and the quick mode is asked for
    // directly.
    wait({"fire", "lava", "mud", "steam"});
    shower.start(ElementShower::kQuick);
    EXPECT_EQ(heard.shown.size(), 1u);
    // The first element shows at start; 240 ms is not enough for the second, the 10 ms that follow
    // make 250, and another 250 ms starts the third.
    frame(240.0);
    EXPECT_EQ(heard.shown.size(), 1u);
    frame(10.0);
    EXPECT_EQ(heard.shown.size(), 2u);
    frame(250.0);
    EXPECT_EQ(heard.shown.size(), 3u);
    EXPECT_GE(shower.effectCount(), 2u) << "they overlap";
}

TEST_F(Shower, TheCinemaMakesNoGlow) {
    wait({"steam"});
    shower.start(ElementShower::kCinema);
    EXPECT_EQ(scene.layer("steam")->findChild("glow", true), nullptr);
    EXPECT_NE(scene.layer("steam")->findChild("efx_show", true), nullptr);
}

TEST_F(Shower, TheIntroMakesNoBurstsPulsesOnceAndFadesOut) {
    // The choose mode with a chosen element is the intro: no show effect, no burst, a single
    // pulse, a fade back to clear, and no finish event.
    scene.logic().chooseMode = true;
    wait({"mud"});
    scene.element("mud").chosen = true;
    shower.start(ElementShower::kOneByOne);
    PlanetImage* mud = scene.layer("mud");
    EXPECT_EQ(mud->findChild("efx_show", true), nullptr);
    EXPECT_EQ(scene.planet->findChild("efx_appear", false), nullptr);
    frames(30);
    EXPECT_EQ(glowPulses(mud), 1);
    frames(40);
    EXPECT_FALSE(shower.isBusy());
    EXPECT_EQ(alphaOf(mud), 0) << "faded out again";
    EXPECT_TRUE(heard.finishes.empty()) << "the intro advances itself";
}

TEST_F(Shower, AChosenElementOutsideTheIntroAndOneWithoutPictureOnlyGetTheirTime) {
    wait({"mud", "steam"});
    scene.element("mud").chosen = true;
    Widget* steam = scene.layer("steam");
    steam->getParent()->removeChild(steam);
    scene.world.writes.clear();
    // showNext is called directly without start: the chosen mud and steam, whose picture was
    // removed, only get their time stamped.
    shower.showNext();
    shower.showNext();
    EXPECT_EQ(scene.element("mud").showed, PlanetWorld::kNow);
    EXPECT_EQ(scene.element("steam").showed, PlanetWorld::kNow);
    EXPECT_EQ(shower.effectCount(), 0u);
    // Only one save is written, the one for steam: the chosen element's time is not saved.
    EXPECT_EQ(scene.world.writesOf(scene.world.savePath()), 1u) << "the chosen one is not saved";
    EXPECT_TRUE(heard.shown.empty());
    EXPECT_EQ(alphaOf(scene.layer("mud")), 255);
}

TEST_F(Shower, ClearingRestoresAlphaAndFinishingShowsEveryOpenedElement) {
    wait({"steam", "mud"});
    shower.start(ElementShower::kCinema);
    PlanetImage* mud = scene.layer("mud");
    ASSERT_EQ(alphaOf(mud), 0);
    // Clearing in the cinema drops every effect, ends the busy state and puts the faded picture
    // back at full alpha.
    shower.clearEffects(true);
    EXPECT_EQ(shower.effectCount(), 0u);
    EXPECT_FALSE(shower.isBusy());
    EXPECT_EQ(alphaOf(mud), 255);

    wait({"steam"});
    // The mode is set directly so that showNext makes a glow without a start.
    shower.mode = ElementShower::kOneByOne;
    shower.showNext();
    PlanetImage* steamPicture = scene.layer("steam");
    ASSERT_NE(steamPicture->findChild("glow", true), nullptr);
    // finishAll drops the glow and every effect and leaves the picture visible and fully opaque.
    shower.finishAll();
    EXPECT_EQ(shower.effectCount(), 0u);
    EXPECT_EQ(steamPicture->findChild("glow", true), nullptr);
    EXPECT_EQ(alphaOf(steamPicture), 255);
    EXPECT_TRUE(steamPicture->isVisible());
}

TEST_F(Shower, APictureThatGoesMidShowLeavesItsEffectsHarmless) {
    wait({"mud"});
    shower.start(ElementShower::kOneByOne);
    Widget* mud = scene.layer("mud");
    // The picture is removed while its effects run; after 4 s of frames, clearing must still leave
    // no effects.
    mud->getParent()->removeChild(mud);
    frames(200);
    shower.clearEffects(true);
    EXPECT_EQ(shower.effectCount(), 0u);
}

} // namespace
