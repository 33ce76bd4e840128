// The main menu screen: each of its buttons turns a click into its event or
// the update link, beside the commands the button names itself; a button
// with a delegate of its own keeps it; the screen takes no command; its
// children still appear; the shipped layout shows "update" only while the
// setting holds an address.

#include "menus/LayoutMainMenu.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Application.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/FactoryRegistry.h"
#include "core/ScriptableDevice.h"
#include "ui/Label.h"
#include "ui/YButton.h"

namespace {

// A shipped layout file where the screens read it.
void plant(ScriptableDevice& device, const std::string& name) {
    std::ifstream in(std::string(PK_DATA_DIR) + "/aspect/1024x768/" + name);
    std::stringstream text;
    text << in.rdbuf();
    device.file("/res/aspect/1024x768/" + name) = text.str();
}

const char kMenu[] = R"(<Layout name="MainMenu" width="1024" height="768">
  <Button name="play" width="100" height="50"><Click cmd="play_episode" param="main_game_1" handler="log"/></Button>
  <Button name="update" width="100" height="50"/>
  <Button name="facebook" width="100" height="50"/>
  <Button name="twitter" width="100" height="50"/>
  <Button name="googleplus" width="100" height="50"/>
  <Widget name="row">
    <Button name="exit" width="100" height="50"><Click cmd="exit" handler="log"/></Button>
  </Widget>
  <Button name="options" width="100" height="50"/>
</Layout>)";

// The events of the menu, the commands of the handler "log", in one log.
class Recorder : public EventListener, public CommandHandler {
public:
    Recorder() {
        for (const char* name : {collapse, event_facebook_click, event_twitter_click, event_googleplus_click,
                                 event_application_exit})
            EventManager::instance()->addListener(name, this);
        getCommandHandlers()["log"] = this;
    }
    ~Recorder() override {
        EventManager::instance()->removeListener(this);
        unregisterCommandHandler(getCommandHandlers(), "log", this);
    }
    bool onEvent(Event* event) override {
        std::string line = event->name;
        if (const std::vector<std::string>* texts = event->parameter.asTexts())
            for (const std::string& text : *texts) line += " " + text;
        if (event->parameter.kind() == EventParameter::Kind::None) line += " (none)";
        log.push_back(line);
        return false;
    }
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override {
        log.push_back("command " + name + (params.empty() ? "" : " " + params.front()));
        return true;
    }

    std::vector<std::string> log;
};

// A widget that makes itself the delegate of its buttons as it is read.
class DelegatingPanel : public Widget, public YButtonDelegate {
public:
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override {
        Widget::loadFromXml(basePath, element);
        setButtonDelegate(this, true);
    }
    void buttonClicked(YButton*) override {}
};

class MainMenu : public ::testing::Test {
protected:
    void SetUp() override {
        app.setDataFolder("/save");
        app.setResourceFolder("/res");
        setApplication(&app);
        app.initConfig();
        for (const char* name : {"interface/button_down_effect.xml", "interface/button_up_effect.xml"})
            plant(*device, name);
        TiXmlDocument document;
        document.Parse(kMenu);
        menu.loadFromXml("main_menu.xml", document.RootElement());
    }
    void TearDown() override { setApplication(nullptr); }
    YButton* button(const std::string& name) { return dynamic_cast<YButton*>(menu.findChild(name, true)); }

    ScriptableDevice::Install device;
    Application app;
    LayoutMainMenu menu;
    Recorder recorder;
};

}  // namespace

TEST_F(MainMenu, EachButtonSendsItsEventBesideItsOwnCommands)
{
    app.getConfig()->setString(ConfigKey::social_net_update_url, "https://example.com/update");
    struct Case {
        const char* button;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"play", {"command play_episode main_game_1", "collapse play"}},
        {"update", {}},
        {"facebook", {"event_facebook_click (none)"}},
        {"twitter", {"event_twitter_click (none)"}},
        {"googleplus", {"event_googleplus_click (none)"}},
        {"exit", {"command exit", "event_application_exit (none)"}},
        {"options", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        recorder.log.clear();
        device->openedURLs.clear();
        YButton* clicked = button(c.button);
        ASSERT_NE(clicked, nullptr);
        EXPECT_EQ(clicked->getDelegate(), &menu);
        clicked->performClick();
        EXPECT_EQ(recorder.log, c.log);
        EXPECT_EQ(device->openedURLs.size(), std::string(c.button) == "update" ? 1u : 0u);
    }
    menu.buttonClicked(nullptr);
    EXPECT_EQ(recorder.log, std::vector<std::string>{});
}

TEST_F(MainMenu, UpdateOpensTheSettingsAddressOnlyWhenThereIsOne)
{
    struct Case {
        bool set;
        const char* value;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {true, "https://example.com/update", {"https://example.com/update"}},
        {true, "", {}},
        {false, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        device->openedURLs.clear();
        if (c.set) app.getConfig()->setString(ConfigKey::social_net_update_url, c.value);
        else app.getConfig()->setDefaultString(ConfigKey::social_net_update_url, "");
        menu.buttonClicked(button("update"));
        EXPECT_EQ(device->openedURLs, c.opened);
        EXPECT_TRUE(recorder.log.empty());
    }
}

// A delegate given while the tree is read (as a button selector gives one to
// its buttons) stays; the menu takes the buttons that have none.
TEST_F(MainMenu, AButtonThatAnswersToAnotherWidgetKeepsIt)
{
    FactoryRegistry::registerClass("DelegatingPanel", &createFactoryObject<DelegatingPanel>);
    TiXmlDocument document;
    document.Parse(R"(<Layout><DelegatingPanel name="panel"><Button name="gallery"/></DelegatingPanel>
                      <Button name="play"/></Layout>)");
    LayoutMainMenu other;
    other.loadFromXml("main_menu.xml", document.RootElement());
    auto* panel = dynamic_cast<DelegatingPanel*>(other.findChild("panel", true));
    auto* gallery = dynamic_cast<YButton*>(other.findChild("gallery", true));
    auto* play = dynamic_cast<YButton*>(other.findChild("play", true));
    ASSERT_TRUE(panel && gallery && play);
    EXPECT_EQ(gallery->getDelegate(), panel);
    EXPECT_EQ(play->getDelegate(), &other);
}

TEST_F(MainMenu, TakesNoCommandAndLetsItsChildrenAppear)
{
    for (const char* name : {"test_sound", "play", "exit", "back", ""}) {
        EXPECT_FALSE(menu.handleCommand(name, {})) << name;
        EXPECT_FALSE(menu.handleCommand(name, {"x"})) << name;
    }
    menu.didAppear();
    EXPECT_TRUE(menu.hasAppeared());
    EXPECT_TRUE(button("play")->hasAppeared());
    EXPECT_TRUE(button("exit")->hasAppeared()) << "also below another widget";
}

// The shipped layout: "update" is shown only while the setting holds an
// address, every other time the screen enters.
TEST_F(MainMenu, TheShippedUpdateButtonShowsOnlyWhileItsSettingIsSet)
{
    for (const char* name : {"main_menu.xml", "main_menu/corner.xml", "notification/notification.xml"})
        plant(*device, name);
    LayoutMainMenu shipped;
    shipped.loadFromFile("main_menu.xml");
    ASSERT_TRUE(shipped.isXmlLoaded());
    // The edition's name stands on the menu (its texts in every language
    // are checked with the shipped languages).
    auto* title = dynamic_cast<Label*>(shipped.findChild("title", true));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getText(), "MAIN_MENU_TITLE");
    EXPECT_TRUE(title->isVisible());
    YButton* update = dynamic_cast<YButton*>(shipped.findChild("update", true));
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->getDelegate(), &shipped);
    for (const char* value : {"https://example.com/update", "", "http://x", ""}) {
        app.getConfig()->setString(ConfigKey::social_net_update_url, value);
        shipped.enter();
        EXPECT_EQ(update->isVisible(), *value != '\0') << value;
        shipped.leave();
    }
}
