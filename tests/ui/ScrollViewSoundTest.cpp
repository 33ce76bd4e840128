// The hover sound of a button in a scroll view, through the real sound
// path: the shipped sound table, sounds over the kit's player and OpenAL
// Soft mixing into memory (its loopback device; ctest also sets
// ALSOFT_DRIVERS=null, so no sound card is needed). The mouse coming onto a
// button sounds once; scrolling another button under a still pointer
// sounds again on the next move.

#include "ui/ScrollView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/ScopedRecordingBackend.h"
#include "kit/SoundFixtures.h"
#include "kit/ofSoundPlayer.h"
#include "media/SoundFactory.h"
#include "media/PlayerSounds.h"
#include "ui/LayoutEnvironment.h"
#include "ui/YButton.h"

namespace {

const std::string kFixtures = std::string(PK_TESTS_DIR) + "/ui/fixtures";

class ScrollViewSoundTest : public testing::Test {
protected:
    void SetUp() override {
        // An earlier test in this process may have left the system running
        // on the device output, where init would keep it and the mix read
        // below would stay silent.
        ofSoundShutdown();
        ASSERT_TRUE(ofSoundGetSystem().init(32, AudioOutput::Loopback, 44100));
        installSoundFactory(std::make_unique<PlayerSoundFactory>());
        environment.services.sounds.load(std::string(PK_DATA_DIR) + "/sounds/sounds.xml", PK_DATA_DIR);
        screen.loadFromFile("scroll.xml");
        ASSERT_TRUE(screen.isXmlLoaded());
        list = dynamic_cast<ScrollView*>(screen.findChild("list", false));
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < 30; ++i) {
            auto* button = new YButton("button" + std::to_string(i));
            button->setFrame(ofRectangle(0, 0, 200, 40));
            button->setOwned(true);
            // As the shipped layouts name it.
            button->set("sfx_btn_hover", "sfx_btn_hover");
            list->addChild(button, 0, true);
        }
        screen.enter();
    }
    void TearDown() override {
        screen.removeAllChildren();
        environment.services.sounds.unloadAll();
        installSoundFactory(nullptr);
        ofSoundShutdown();
    }
    // The level of the next 10 ms of the mix; then the rest of any sound
    // is played out, so the next measure starts from silence.
    static double nextLevel() {
        const double level = soundtest::rms(soundtest::renderMix(441)).left;
        soundtest::renderMix(44100);
        return level;
    }
    YButton& button(const std::string& name) { return *dynamic_cast<YButton*>(list->findChild(name, false)); }

    ScopedRecordingBackend backend;
    LayoutEnvironment environment{kFixtures, "full"};
    Widget screen;
    ScrollView* list = nullptr;
};

TEST_F(ScrollViewSoundTest, TheMouseComingOntoAListedButtonPlaysItsHoverSoundOnce) {
    EXPECT_LT(nextLevel(), 0.001) << "quiet before";

    EXPECT_TRUE(screen.mouseMoved(ofPoint(150, 150)));
    EXPECT_TRUE(button("button1").isHovered());
    EXPECT_GT(nextLevel(), 0.01);

    // Moving about on it sounds no more.
    EXPECT_TRUE(screen.mouseMoved(ofPoint(160, 155)));
    EXPECT_LT(nextLevel(), 0.001);

    // The list scrolls a row up under the still pointer: the next move is
    // on button2.
    list->getContent()->setPosition(0, -40);
    EXPECT_TRUE(screen.mouseMoved(ofPoint(160, 155)));
    EXPECT_TRUE(button("button2").isHovered());
    EXPECT_GT(nextLevel(), 0.01);

    // Outside the view nothing in it is offered the move.
    EXPECT_FALSE(screen.mouseMoved(ofPoint(350, 155)));
    EXPECT_LT(nextLevel(), 0.001);

    // With sounds switched off the hover is silent.
    environment.services.sounds.soundsEnabled = false;
    list->getContent()->setPosition(0, -80);
    EXPECT_TRUE(screen.mouseMoved(ofPoint(160, 155)));
    EXPECT_TRUE(button("button3").isHovered());
    EXPECT_LT(nextLevel(), 0.001);
    environment.services.sounds.soundsEnabled = true;
}

}  // namespace
