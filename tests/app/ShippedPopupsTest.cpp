// The notification popup the application lays over whichever screen is
// shown, checked over every shipped screen as it stands once its entrance
// has played, at the place the screen names for it: it stays inside the
// design area and covers no visible label or button of the screen (a title,
// a caption or a control it would hide for the popup's three seconds),
// unless the layout marks the widget, or one holding it, with the property
// "under_popup" = "1" because its place under the popup is by design. And the popups that the
// shipped episodes make when they open show their icon, rather than a text
// beside an empty place. A failure names the screen, its file, the language
// and the widget.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "app/ShellCreators.h"
#include "app/ShippedScreensWorld.h"
#include "core/EventManager.h"
#include "core/GlobalConstants.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "game/NotificationMng.h"
#include "media/FontManager.h"
#include "media/ImageManager.h"
#include "media/ScalingFont.h"
#include "media/ScreenScaler.h"
#include "ui/FactoryKeysEnvironment.h"
#include "ui/Label.h"
#include "ui/YButton.h"
#include "ui/YImage.h"
#include "utils/AffineTransform.h"
#include "widgets/BaseElementImage.h"
#include "widgets/NotificationWidget.h"

namespace {

const testing::Environment* const s_keys =
    enterFactoryKeys(FactoryKeysEnvironment::StartupKeys, &addShellFactoryOffers);

constexpr int kEntranceFrames = 120;
// Design units two edges may share without one covering the other.
constexpr float kTouch = 1.0f;

// A rectangle of a widget's own units in design units, after its own and its
// parents' moves.
ofRectangle toDesign(Widget* widget, const ofRectangle& local) {
    const AffineTransform m = widget->getWorldTransform();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const ofPoint& corner : {ofPoint(local.x, local.y, 0), ofPoint(local.x + local.width, local.y, 0),
                                  ofPoint(local.x, local.y + local.height, 0),
                                  ofPoint(local.x + local.width, local.y + local.height, 0)}) {
        const ofPoint p = transformPoint(corner, m);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return ofRectangle(x0, y0, x1 - x0, y1 - y0);
}

ofRectangle designBounds(Widget* widget) { return toDesign(widget, widget->getLocalBounds()); }

// What a label shows: the lines it has laid out; a label still without a
// text (a title the screen fills) stands for its whole place.
ofRectangle labelInk(FontManager& fonts, Label* label) {
    const ScalingFont* font = label->getFontName().empty() ? nullptr : fonts.getFont(label->getFontName());
    if (!font || label->getLines().empty()) return designBounds(label);
    const float lineHeight = label->getLineHeight() != 0 ? float(label->getLineHeight()) : float(font->getLineHeight());
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const TextRun& run : label->getLines()) {
        if (run.text.empty()) continue;
        x0 = std::min(x0, run.x);
        y0 = std::min(y0, run.y);
        x1 = std::max(x1, run.x + font->stringWidth(run.text, false));
        y1 = std::max(y1, run.y + lineHeight);
    }
    if (x1 <= x0) return designBounds(label);
    return toDesign(label, ofRectangle(x0, y0, x1 - x0, y1 - y0));
}

bool overlaps(const ofRectangle& a, const ofRectangle& b) {
    return std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x) > kTouch &&
           std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y) > kTouch;
}

ofRectangle intersection(const ofRectangle& a, const ofRectangle& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return x1 > x0 && y1 > y0 ? ofRectangle(x0, y0, x1 - x0, y1 - y0) : ofRectangle();
}

// No clip at all: more than any screen.
const ofRectangle kUnclipped(-1e6f, -1e6f, 2e6f, 2e6f);

// What of the screen a widget may draw on, after its own clip: a list that
// clips its rows hides the part of a row that lies outside it.
ofRectangle clipOf(Widget* widget, const ofRectangle& inherited) {
    switch (widget->getClipMode()) {
    case Widget::kClipBounds:
        return intersection(inherited, designBounds(widget));
    case Widget::kClipRect:
        return intersection(inherited, toDesign(widget, widget->getClipRect()));
    case Widget::kClipOff:
    case Widget::kClipScreen:
        return kUnclipped;
    default:
        return inherited;
    }
}

// The visible labels, buttons and element tiles with an area that the
// popup's rectangle covers, as far as their parents' clips let them show; a
// widget marked "under_popup" is left out with everything it holds.
void labelsUnder(FontManager& fonts, Widget* widget, const ofRectangle& popup, const ofRectangle& inherited,
                 std::vector<std::string>& found) {
    if (!widget->isVisible() || widget->getValue("under_popup", "0") == "1") return;
    const ofRectangle clip = clipOf(widget, inherited);
    auto* label = dynamic_cast<Label*>(widget);
    if (label || dynamic_cast<YButton*>(widget) || dynamic_cast<BaseElementImage*>(widget)) {
        const ofRectangle bounds = intersection(label ? labelInk(fonts, label) : designBounds(widget), clip);
        if (bounds.width > 0 && bounds.height > 0 && overlaps(bounds, popup)) {
            std::ostringstream text;
            text << widget->getPath() << " at " << bounds.x << "," << bounds.y << " size " << bounds.width << "x"
                 << bounds.height;
            found.push_back(text.str());
        }
    }
    for (Widget* child : widget->getChildren()) labelsUnder(fonts, child, popup, clip, found);
}

class ShippedPopups : public testing::TestWithParam<const char*> {};

TEST_P(ShippedPopups, TheNotificationPopupCoversNoLabelOrButtonOfAnyScreen) {
    ShippedScreensWorld world(GetParam());
    NotificationWidget* toast = world.app().toastPopup();
    ASSERT_NE(toast, nullptr);
    Widget* panel = toast->findChild("popup", true);
    ASSERT_NE(panel, nullptr) << "the popup's layout is read";
    const ScreenScaler& scaler = ScreenScaler::instance();
    size_t checked = 0;
    for (const auto& entry : world.screens()) {
        // A screen that sends the player on at once (the result screen
        // without a reaction) is laid out all the same: its labels stand
        // where they will stand when it shows.
        Layout* screen = world.show(entry.name, kEntranceFrames);
        if (!screen) continue;
        ++checked;
        // Where the application puts the popup over this screen, and the
        // screen's labels laid out as they are drawn.
        world.app().draw();
        world.app().placeToast(screen);
        const ofRectangle popup = designBounds(panel);
        EXPECT_TRUE(popup.x >= 0 && popup.y >= 0 && popup.x + popup.width <= float(scaler.designWidth) &&
                    popup.y + popup.height <= float(scaler.designHeight))
            << entry.name << ": the popup at " << popup.x << "," << popup.y << " leaves the design area";
        std::vector<std::string> covered;
        labelsUnder(*world.app().getFontManager(), screen, popup, kUnclipped, covered);
        std::ostringstream lines;
        for (const std::string& line : covered) lines << "\n  " << line;
        EXPECT_TRUE(covered.empty()) << entry.name << " (" << entry.file << ") " << GetParam()
                                     << ": the popup at " << popup.x << "," << popup.y << " size " << popup.width
                                     << "x" << popup.height << " covers" << lines.str();
    }
    EXPECT_GT(checked, 10u);
    world.app().getChangeWidgetController().switchNow("MainMenu");
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedPopups, testing::Values("EN", "RU"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(ShippedPopupsEpisodes, AnOpenedEpisodeIsToldWithItsIcon) {
    ShippedScreensWorld world("EN");
    Application& app = world.app();
    app.setNotificationMng(std::make_unique<NotificationMng>());
    GameFlow* flow = app.getGameFlow();
    ASSERT_NE(flow, nullptr);
    TiXmlDocument games;
    ASSERT_TRUE(games.LoadFile(app.resourcePath("data/pellix_morv.xml")) && games.RootElement());
    std::vector<std::string> told;
    for (const TiXmlElement* package = games.RootElement()->FirstChildElement("Package"); package;
         package = package->NextSiblingElement("Package")) {
        const char* name = package->Attribute("name");
        Game* game = name ? flow->getGame(name) : nullptr;
        LogicEpisode* episode = game ? game->episode() : nullptr;
        if (!episode || episode->getValue("unlockNotificationMsg", "").empty()) continue;
        told.push_back(name);
        const std::string icon = episode->getValue("unlockNotificationIcon", "");
        EXPECT_FALSE(icon.empty()) << name << " tells of its opening without an icon";
        ImageManager* images = app.getImageManager();
        ASSERT_NE(images, nullptr);
        if (icon.empty()) continue;
        EXPECT_NE(images->acquireImage(icon), nullptr) << name << ": " << icon << " does not load";
        images->releaseImage(icon);
    }
    ASSERT_FALSE(told.empty()) << "some shipped episode tells of its opening";

    // As the player meets it: the first of them opens and its popup shows.
    NotificationWidget* toast = app.toastPopup();
    ASSERT_NE(flow->unlockGame(told.front(), false), nullptr);
    for (int i = 0; i < 10 && !toast->current; ++i) {
        world.frame(16);
        double ms = 16;
        app.updateToasts(ms);
    }
    ASSERT_NE(toast->current, nullptr) << "the opening of " << told.front() << " pops up";
    auto* icon = dynamic_cast<YImage*>(toast->findChild("icon", true));
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isVisible() && icon->getTexture() != nullptr) << "an empty place beside the text";
    sendEventByName(event_achievement_animation_end, nullptr);
}

}  // namespace
