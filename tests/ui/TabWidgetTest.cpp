// A tab widget read from a layout fixture: the first tab selected on enter,
// a tap on another moving the selection, the selected tab refusing taps,
// and children that are not buttons left alone.

#include "ui/TabWidget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/ScopedRecordingBackend.h"
#include "ui/LayoutEnvironment.h"
#include "ui/ProbeWidget.h"

namespace {

const std::string kFixtures = std::string(PK_TESTS_DIR) + "/ui/fixtures";

class Shown : public CommandHandler, public YButtonDelegate {
public:
    explicit Shown(Log& log) : m_log(log) { getCommandHandlers()["log"] = this; }
    ~Shown() override { getCommandHandlers().erase("log"); }
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override {
        m_log.push_back(name + " " + (params.empty() ? "" : params.front()));
        return true;
    }
    void buttonClicked(YButton* button) override { m_log.push_back("clicked " + button->getName()); }

private:
    Log& m_log;
};

class TabWidgetTest : public testing::Test {
protected:
    void SetUp() override {
        screen.loadFromFile("tabs.xml");
        ASSERT_TRUE(screen.isXmlLoaded());
        tabs = dynamic_cast<TabWidget*>(screen.findChild("tabs", false));
        ASSERT_NE(tabs, nullptr);
        // A button that is not a tab keeps the delegate it has.
        nested().setDelegate(&shown);
    }
    YButton& tab(const std::string& name) { return *dynamic_cast<YButton*>(tabs->findChild(name, false)); }
    YButton& nested() { return *dynamic_cast<YButton*>(tabs->findChild("nested", true)); }
    bool tap(YButton& b) {
        const ofPoint at(tabs->getFrame().x + b.getFrame().x + 30, tabs->getFrame().y + 15);
        const bool taken = screen.touchDown(at);
        screen.touchUp(at);
        return taken;
    }
    // Each tab as "name:state:enabled".
    std::vector<std::string> looks() {
        std::vector<std::string> all;
        for (YButton* t : tabs->getTabs())
            all.push_back(t->getName() + ":" + t->getState() + ":" + (t->isEnabled() ? "1" : "0"));
        return all;
    }

    ScopedRecordingBackend backend;
    LayoutEnvironment environment{kFixtures, "full"};
    Log log;
    Shown shown{log};
    Widget screen;
    TabWidget* tabs = nullptr;
};

TEST_F(TabWidgetTest, TheFirstTabIsSelectedOnEnterAndATapMovesTheSelection) {
    screen.enter();
    EXPECT_EQ(looks(), (std::vector<std::string>{"first:selected:0", "second::1", "third::1"}));
    EXPECT_EQ(log, (Log{"show first"})) << "the tab's own command runs";
    EXPECT_EQ(tab("first").getTextureRegion().image, tab("first").stateTexture("selected"));

    log.clear();
    EXPECT_TRUE(tap(tab("third")));
    EXPECT_EQ(looks(), (std::vector<std::string>{"first::1", "second::1", "third:selected:0"}));
    EXPECT_EQ(log, (Log{"show third"}));
    EXPECT_EQ(tab("first").getTextureRegion().image, tab("first").stateTexture(""));

    // The selected tab takes no tap and does not click.
    log.clear();
    EXPECT_FALSE(tap(tab("third")));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(looks(), (std::vector<std::string>{"first::1", "second::1", "third:selected:0"}));

    // The button inside the child that is no tab answers to its own delegate.
    EXPECT_EQ(nested().getDelegate(), &shown);
    ASSERT_TRUE(screen.touchDown(ofPoint(170, 65)));
    screen.touchUp(ofPoint(170, 65));
    EXPECT_EQ(log, (Log{"clicked nested"}));
    EXPECT_EQ(looks(), (std::vector<std::string>{"first::1", "second::1", "third:selected:0"}));
}

TEST_F(TabWidgetTest, EnteringAgainListsEachTabOnceAndSelectsTheFirst) {
    screen.enter();
    tap(tab("second"));
    screen.leave();
    screen.enter();
    EXPECT_EQ(looks(), (std::vector<std::string>{"first:selected:0", "second::1", "third::1"}));
    // Entering with the first selected already taps nothing.
    log.clear();
    screen.leave();
    screen.enter();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(looks().size(), 3u);

    // Without a button child there is nothing to select.
    auto* empty = dynamic_cast<TabWidget*>(screen.findChild("empty", false));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->getTabs().empty());
}

}  // namespace
