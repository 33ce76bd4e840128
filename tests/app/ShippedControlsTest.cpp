// Every button a player can see on a shipped screen leads somewhere: it
// carries commands, events or messages of its own, or a screen, box or
// widget has taken its clicks; a "layout" command names a registered screen.
// A button whose target this build lacks is hidden by its layout's condition
// or by its screen under the shipped settings. Each screen of the screens
// list is shown as the switcher shows it, with the shipped settings; a
// failure names the screen, its file and the button's path.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ShellCreators.h"
#include "app/ShippedScreensWorld.h"
#include "core/Command.h"
#include "ui/FactoryKeysEnvironment.h"
#include "ui/LayoutManager.h"
#include "ui/YButton.h"

namespace {

const testing::Environment* const s_keys =
    enterFactoryKeys(FactoryKeysEnvironment::StartupKeys, &addShellFactoryOffers);

std::string pathOf(const Widget* widget, const Widget* root) {
    std::string path;
    for (const Widget* at = widget; at && at != root; at = at->getParent())
        path = "/" + at->getName() + path;
    return path;
}

// The buttons a player can see: every one up to the screen is visible.
void visibleButtons(Widget* widget, std::vector<YButton*>& found) {
    if (!widget->isVisible()) return;
    if (widget->isButton())
        if (auto* button = dynamic_cast<YButton*>(widget)) found.push_back(button);
    for (Widget* child : widget->getChildren()) visibleButtons(child, found);
}

// What is wrong with the button's click ("" when it leads somewhere).
std::string deadClick(Application& app, const YButton& button) {
    for (const Command& command : button.getClickCommands()) {
        if (command.name != "layout") continue;
        const std::string target = command.params.empty() ? std::string() : command.params.front();
        if (target != "back" && !app.getLayoutManager()->isRegistered(target))
            return "its \"layout\" command names \"" + target + "\", which no screen is registered as";
    }
    // A button that takes no press and never glows is a picture.
    if (!button.isEnabled() && !button.isHoverable()) return std::string();
    if (!button.getClickCommands().empty() || button.getClickEventCount() > 0 || !button.getClickMessages().empty() ||
        button.getDelegate())
        return std::string();
    return "no command, event, message or delegate takes its click";
}

TEST(ShippedControls, EveryVisibleButtonOfEveryScreenLeadsSomewhere) {
    ShippedScreensWorld world;
    Application& app = world.app();
    const std::vector<ShippedScreensWorld::Screen> screens = world.screens();
    ASSERT_FALSE(screens.empty());
    size_t buttons = 0;
    for (const auto& entry : screens) {
        Layout* screen = world.show(entry.name);
        if (!screen) {
            ADD_FAILURE() << entry.name << " (" << entry.file << ") is not shown";
            continue;
        }
        std::vector<YButton*> found;
        visibleButtons(screen, found);
        for (const YButton* button : found) {
            ++buttons;
            const std::string fault = deadClick(app, *button);
            EXPECT_EQ(fault, "") << entry.name << " (" << entry.file << ") " << pathOf(button, screen);
        }
    }
    app.getChangeWidgetController().switchNow("MainMenu");
    EXPECT_GT(buttons, screens.size());
}

}  // namespace
