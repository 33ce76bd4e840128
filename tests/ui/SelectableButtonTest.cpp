// Selectable buttons read from a layout fixture and hovered through the
// screen: a scalable one plays its down animation and announces itself, and
// every selectable button then shows its selection mark only when the name
// is its own; leaving plays the up animation; one that is not scalable
// plays its hover sound only.

#include "ui/SelectableButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "animation/AnimationController.h"
#include "core/Event.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "ui/CheckButtonsScreen.h"

namespace {

class Announcements : public EventListener {
public:
    explicit Announcements(Log& log) : m_log(log) { EventManager::instance()->addListener(button_hovered, this); }
    ~Announcements() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override {
        const std::string* name = event->parameter.asText();
        m_log.push_back("hovered " + (name ? *name : std::string("?")));
        return false;
    }

private:
    Log& m_log;
};

class SelectableButtonTest : public CheckButtonsScreen {
protected:
    SelectableButton& button(const std::string& name) { return child<SelectableButton>(name, "selectable button"); }
    static ofPoint centre(SelectableButton& b) { return ofPoint(b.getFrame().x + 20, b.getFrame().y + 20); }
    // The buttons whose selection mark shows.
    std::string marked() {
        std::string names;
        for (const char* name : {"s1", "s2", "s3"})
            if (button(name).findChild("select_effect", true)->isVisible()) names += std::string(name) + " ";
        return names;
    }

    Announcements announcements{log};
};

TEST_F(SelectableButtonTest, MovingOntoAScalableOnePlaysItsDownAnimationAndMarksOnlyIt) {
    EXPECT_EQ(marked(), "s2 s3 ") << "as the layout left them";
    SelectableButton& s1 = button("s1");
    SelectableButton& s2 = button("s2");

    EXPECT_TRUE(screen.mouseMoved(centre(s1)));
    EXPECT_EQ(log, (Log{"sound whoosh", "hovered s1"}));
    EXPECT_TRUE(s1.getDownEffect()->isPlaying());
    EXPECT_EQ(marked(), "s1 ") << "a mark found deep in the button shows too";

    // Moving about inside announces nothing more.
    EXPECT_TRUE(screen.mouseMoved(ofPoint(centre(s1).x + 5, centre(s1).y)));
    EXPECT_EQ(log.size(), 2u);

    // Onto the next: its mark only; s2 has no hover sound.
    log.clear();
    EXPECT_TRUE(screen.mouseMoved(centre(s2)));
    EXPECT_EQ(log, (Log{"hovered s2"}));
    EXPECT_TRUE(s2.getDownEffect()->isPlaying());
    EXPECT_EQ(marked(), "s2 ");

    // Every move outside a scalable one plays its up animation again.
    s1.getUpEffect()->stop();
    EXPECT_FALSE(s1.mouseMoved(ofPoint(500, 500)));
    EXPECT_TRUE(s1.getUpEffect()->isPlaying());
    EXPECT_FALSE(s1.isHovered());
}

TEST_F(SelectableButtonTest, OneThatIsNotScalablePlaysTheHoverSoundOnly) {
    for (const char* name : {"s3", "s4"}) {
        log.clear();
        SelectableButton& b = button(name);
        EXPECT_TRUE(screen.mouseMoved(centre(b))) << name;
        EXPECT_EQ(log, name == std::string("s3") ? Log{"sound whoosh"} : Log{}) << name;
        EXPECT_FALSE(b.getDownEffect()->isPlaying()) << name;
        b.mouseMoved(ofPoint(500, 500));
        EXPECT_FALSE(b.getUpEffect()->isPlaying()) << name;
    }
    EXPECT_EQ(marked(), "s2 s3 ");

    // Not hoverable, or without hover tracking: nothing at all.
    SelectableButton& s1 = button("s1");
    s1.setHoverable(false);
    log.clear();
    EXPECT_FALSE(s1.mouseMoved(centre(s1)));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(s1.getDownEffect()->isPlaying());
    s1.setHoverable(true);
    s1.mouseMoved(ofPoint(500, 500));
    s1.setFlags(YButton::kFlagPressEffects);
    EXPECT_FALSE(s1.mouseMoved(centre(s1)));
    EXPECT_FALSE(s1.isHovered());
    EXPECT_TRUE(log.empty());
}

TEST_F(SelectableButtonTest, AnAnnouncementOfAnotherKindIsIgnored) {
    Event numbered(button_hovered, nullptr, EventParameter::fromNumber(1));
    EXPECT_FALSE(EventManager::instance()->sendEvent(&numbered));
    EXPECT_EQ(marked(), "s2 s3 ");
    const std::string name = "s3";
    Event named(button_hovered, nullptr, EventParameter::fromText(name));
    EXPECT_FALSE(EventManager::instance()->sendEvent(&named)) << "never consumed";
    EXPECT_EQ(marked(), "s3 ");
}

}  // namespace
