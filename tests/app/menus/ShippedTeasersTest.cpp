// The shipped teasers played as the game plays them, stage by stage, in every
// language, in the smallest window and in a large one (whose glyphs are
// drawn from twice their size): each stage's caption slides in, and where it
// comes to rest and sways, the whole of its text shows, inside the caption's
// place (widened by its sway) and inside the design area. A quest's closing
// teaser plays in the screen its opening one used, as in the game.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/ShellCreators.h"
#include "app/ShippedScreensWorld.h"
#include "core/EventNames.h"
#include "core/WorldRecorders.h"
#include "game/GameFlow.h"
#include "media/FontManager.h"
#include "media/ScalingFont.h"
#include "menus/LayoutTeaser.h"
#include "menus/TeaserWidgets.h"
#include "ui/ChangeWidgetController.h"
#include "ui/FactoryKeysEnvironment.h"
#include "ui/WidgetXml.h"
#include "utils/AffineTransform.h"
#include "utils/XmlHelpers.h"

namespace {

const testing::Environment* const s_keys =
    enterFactoryKeys(FactoryKeysEnvironment::StartupKeys, &addShellFactoryOffers);

const std::string kTeasers = std::string(PK_DATA_DIR) + "/aspect/1024x768/teaser/";

struct Played {
    std::string file;  // below the teaser folder
    std::string language;
    uint32_t width, height;  // the window
};

std::vector<Played> shippedTeasers() {
    std::vector<Played> out;
    for (const auto& entry : std::filesystem::directory_iterator(kTeasers))
        if (entry.path().extension() == ".xml")
            for (const char* language : {"EN", "RU"})
                for (const auto& [width, height] : {std::pair<uint32_t, uint32_t>{1024, 768}, {1920, 1080}})
                    out.push_back({entry.path().filename().string(), language, width, height});
    std::sort(out.begin(), out.end(), [](const Played& a, const Played& b) {
        return std::tie(a.file, a.language, a.width) < std::tie(b.file, b.language, b.width);
    });
    return out;
}

void PrintTo(const Played& played, std::ostream* out) {
    *out << played.file << " " << played.language << " " << played.width << "x" << played.height;
}

class ShippedTeasers : public testing::TestWithParam<Played> {};

// The caption's place as its layout file gives it: x and width.
std::pair<float, float> placeInFile(const std::string& file, const std::string& name, float& sway) {
    TiXmlDocument document;
    EXPECT_TRUE(xmlLoadFile(&document, file)) << file;
    for (const TiXmlElement* e = document.RootElement() ? document.RootElement()->FirstChildElement() : nullptr; e;
         e = e->NextSiblingElement())
        if (xmlGetString(e, "name", std::string()) == name) {
            sway = xmlGetFloat(e, "amp", 5.0f);
            return {xmlGetFloat(e, "x", 0.0f), xmlGetFloat(e, "width", 0.0f)};
        }
    ADD_FAILURE() << file << " has no " << name;
    return {0.0f, 0.0f};
}

// The caption of a teaser screen, or none.
TeaserCaption* captionOf(Widget* widget) {
    if (auto* found = dynamic_cast<TeaserCaption*>(widget)) return found;
    for (Widget* child : widget->getChildren())
        if (TeaserCaption* found = captionOf(child)) return found;
    return nullptr;
}

// A teaser screen of the shipped files in a world of the given language and
// window, its caption and the caption's place (widened by its sway, kept to
// the design area).
struct TeaserOnScreen {
    ShippedScreensWorld world;
    LayoutTeaser teaser;
    TeaserCaption* caption = nullptr;
    ScalingFont* font = nullptr;
    float from = 0.0f, to = 0.0f;

    TeaserOnScreen(const Played& played) : world(played.language, played.width, played.height) {
        // The glyphs' scale of the window, as start-up sets it.
        world.app().getFontManager()->setFontScale(
            FontManager::fontScaleForViewScale(std::min(played.width / 1024.0f, played.height / 768.0f)));
        world.app().getFontManager()->setLanguage(played.language, {});
        // The game keeps one teaser screen: a quest's closing teaser follows
        // its opening one in the same screen.
        const size_t end = played.file.rfind("_end.xml");
        if (end != std::string::npos) {
            teaser.setXmlFile("teaser/" + played.file.substr(0, end) + "_teaser.xml");
            teaser.enter();
            teaser.didAppear();
            for (int frame = 0; frame < 60 * 30 && !teaser.isFinished(); ++frame) step(1000.0 / 60.0);
            teaser.willDisappear();
            teaser.leave();
        }
        teaser.setXmlFile("teaser/" + played.file);
        teaser.enter();
        teaser.didAppear();
        caption = captionOf(&teaser);
        if (!caption) return;
        float sway = 0.0f;
        const auto [placeX, placeWidth] = placeInFile(kTeasers + played.file, caption->getName(), sway);
        from = std::max(0.0f, placeX - sway);
        to = std::min(1024.0f, placeX + placeWidth + sway);
        font = world.app().getFontManager()->getFont(caption->getFontName());
    }

    void step(double ms) { teaser.update(ms); }

    // Where the caption's lines are drawn now, in the design area, as the
    // screen that holds it (this one by default) draws them: an empty text
    // when they lie inside the place, else what is wrong.
    std::string outsideItsPlace(Widget* screen = nullptr) {
        (screen ? screen : &teaser)->draw();
        const AffineTransform m = caption->getWorldTransform();
        float left = 1e9f, right = -1e9f;
        for (const TextRun& run : caption->getLines()) {
            const float x = transformPoint(ofPoint(run.x, run.y, 0.0f), m).x;
            left = std::min(left, x);
            right = std::max(right, x + font->stringWidth(run.text, true));
        }
        if (left >= right) return "draws nothing";
        if (left >= from - 0.5f && right <= to + 0.5f) return std::string();
        return "\"" + caption->getResolvedText() + "\" rests from " + std::to_string(left) + " to " +
               std::to_string(right) + ", outside its place " + std::to_string(from) + " to " + std::to_string(to);
    }
};

}  // namespace

TEST_P(ShippedTeasers, EveryCaptionComesToRestWholeInItsPlace) {
    const Played& played = GetParam();
    TeaserOnScreen screen(played);
    ASSERT_NE(screen.caption, nullptr) << played.file << " has no caption";
    ASSERT_NE(screen.font, nullptr);
    LayoutTeaser& teaser = screen.teaser;
    TeaserCaption* caption = screen.caption;

    // Stage by stage; every line is looked at from a second into its stage
    // (the slide is over by then) to its end, a frame at a time.
    std::string text;
    size_t lines = 0;
    for (int frame = 0; frame < 60 * 40 && !teaser.isFinished(); ++frame) {
        screen.step(1000.0 / 60.0);
        if (caption->getText() != text) {
            text = caption->getText();
            ++lines;
            for (int settle = 0; settle < 60; ++settle) screen.step(1000.0 / 60.0);
            frame += 60;
        }
        if (text.empty() || caption->getText() != text) continue;
        const std::string wrong = screen.outsideItsPlace();
        if (!wrong.empty()) {
            ADD_FAILURE() << played.file << " [" << played.language << "] " << text << " " << wrong;
            // One frame is enough to name a line.
            while (caption->getText() == text && !teaser.isFinished()) screen.step(1000.0 / 60.0);
        }
    }
    EXPECT_TRUE(teaser.isFinished()) << played.file << " never ends";
    EXPECT_GE(lines, 2u) << played.file;
    teaser.leave();
}

INSTANTIATE_TEST_SUITE_P(EveryTeaserInEveryLanguage, ShippedTeasers, testing::ValuesIn(shippedTeasers()),
                         [](const testing::TestParamInfo<Played>& info) {
                             return info.param.file.substr(0, info.param.file.size() - 4) + "_" + info.param.language +
                                    "_" + std::to_string(info.param.width);
                         });

// What may happen to a closing teaser in the middle of a caption's slide:
// the player's click or back key skipping to the next line (in the first
// line's slide: in the last one's, the screen goes), one long frame (a
// loaded machine, the quest's saves and popups), the window losing its focus
// and getting it back, the screen entered again as a repeated request for it
// does. Every caption that stays long enough to end its slide then rests
// whole in its place.
struct Disturbance {
    const char* name;
    std::function<void(TeaserOnScreen&)> act;
    bool firstLineOnly;
};

class DisturbedTeaser : public testing::TestWithParam<std::tuple<int, Played>> {};

const std::vector<Disturbance>& disturbances() {
    static const std::vector<Disturbance> all = {
        {"a_click",
         [](TeaserOnScreen& s) {
             s.teaser.touchDown(ofPoint(512.0f, 384.0f));
             s.teaser.touchUp(ofPoint(512.0f, 384.0f));
         },
         true},
        {"the_back_key", [](TeaserOnScreen& s) { s.teaser.onBack(); }, true},
        {"a_long_frame", [](TeaserOnScreen& s) { s.step(1000.0); }, false},
        {"a_frame_of_nothing", [](TeaserOnScreen& s) { s.step(0.0); }, false},
        {"focus_lost_and_back",
         [](TeaserOnScreen& s) {
             s.teaser.onPause();
             s.step(400.0);
             s.teaser.onResume();
         },
         false},
        {"entered_again",
         [](TeaserOnScreen& s) {
             s.teaser.leave();
             s.teaser.enter();
             s.teaser.didAppear();
         },
         true},
    };
    return all;
}

TEST_P(DisturbedTeaser, EveryCaptionThatEndsItsSlideRestsWhole) {
    const Disturbance& disturbance = disturbances()[static_cast<size_t>(std::get<0>(GetParam()))];
    const Played& played = std::get<1>(GetParam());
    TeaserOnScreen screen(played);
    ASSERT_NE(screen.caption, nullptr);
    ASSERT_NE(screen.font, nullptr);
    const double frame = 1000.0 / 60.0;
    const double slide = 600.0;  // the shipped files' "move_time"
    std::vector<std::string> disturbed;
    std::string text = screen.caption->getText();
    double since = 0.0;
    bool looked = false;
    for (int n = 0; n < 60 * 60 && !screen.teaser.isFinished(); ++n) {
        screen.step(frame);
        since += frame;
        if (screen.caption->getText() != text) {
            text = screen.caption->getText();
            since = 0.0;
        }
        if (since >= slide / 2.0 && (!disturbance.firstLineOnly || disturbed.empty()) &&
            std::find(disturbed.begin(), disturbed.end(), text) == disturbed.end()) {
            disturbed.push_back(text);
            disturbance.act(screen);
            // A new line, or the same one entered again, slides in anew.
            if (screen.caption->getText() != text || disturbance.name == std::string("entered_again")) {
                text = screen.caption->getText();
                since = 0.0;
            }
            continue;
        }
        if (since < slide + frame || text.empty()) continue;
        looked = true;
        const std::string wrong = screen.outsideItsPlace();
        ASSERT_TRUE(wrong.empty()) << played.file << " [" << played.language << "] " << disturbance.name << ": "
                                   << text << " " << wrong;
    }
    EXPECT_TRUE(looked) << "no caption ended its slide";
}

INSTANTIATE_TEST_SUITE_P(
    FirstQuestsEnding, DisturbedTeaser,
    testing::Combine(testing::Range(0, static_cast<int>(disturbances().size())),
                     testing::Values(Played{"quest_1_end.xml", "EN", 1024, 768},
                                     Played{"quest_1_end.xml", "EN", 1920, 1080},
                                     Played{"quest_1_end.xml", "RU", 1024, 768})),
    [](const testing::TestParamInfo<std::tuple<int, Played>>& info) {
        const Played& played = std::get<1>(info.param);
        return std::string(disturbances()[static_cast<size_t>(std::get<0>(info.param))].name) + "_" +
               played.language + "_" + std::to_string(played.width);
    });

// The closing teaser reached as the game reaches it, through the screen
// switcher from the quest's screen, with or without a transition, and with
// a second request for it made before the first is carried out (the screen
// is then entered again once it shows): its last line, once its slide is
// over, rests whole in its place.
TEST(SwitchedTeaser, TheClosingTeasersLastLineRestsWholeWhateverTheChange) {
    struct Case {
        const char* transition;
        bool askedTwice;
    };
    for (const Case& c : {Case{"", false}, Case{"crossfade", false}, Case{"", true}, Case{"crossfade", true}}) {
        SCOPED_TRACE(std::string("transition \"") + c.transition + "\"" + (c.askedTwice ? ", asked twice" : ""));
        const Played played{"quest_1_end.xml", "EN", 1024, 768};
        TeaserOnScreen placed(played);  // the place and font of the caption
        ShippedScreensWorld& world = placed.world;
        world.app().getChangeWidgetController().switchNow("Groups");
        world.app().pendingLayoutFiles["Teaser"] = "teaser/quest_1_end.xml";
        world.app().changeLayout("Teaser", c.transition);
        if (c.askedTwice) world.app().changeLayout("Teaser", c.transition);
        ChangeWidgetController& switcher = world.app().getChangeWidgetController();
        ASSERT_EQ(switcher.pendingRequests().size(), c.askedTwice ? 2u : 1u);
        std::string text;
        double since = 0.0;
        bool looked = false;
        for (int n = 0; n < 60 * 20; ++n) {
            double elapsed = 1000.0 / 60.0;
            switcher.update(elapsed);
            auto* teaser = dynamic_cast<LayoutTeaser*>(world.app().currentLayout());
            if (!teaser || teaser->isFinished()) break;
            TeaserCaption* caption = captionOf(teaser);
            ASSERT_NE(caption, nullptr);
            since += 1000.0 / 60.0;
            if (caption->getText() != text) {
                text = caption->getText();
                since = 0.0;
            }
            if (text != "QUEST_END_QUEST_1" || since < 700.0 || !switcher.isIdle()) continue;
            looked = true;
            placed.caption = caption;
            const std::string wrong = placed.outsideItsPlace(teaser);
            ASSERT_TRUE(wrong.empty()) << wrong;
        }
        EXPECT_TRUE(looked) << "the last line was never seen at rest";
    }
}

// A teaser's last stage leads on with "game_layout": an opening teaser names
// its quest, which the statistics count as opened; a closing one names
// nothing, so that finishing a quest does not count it as opened again.
TEST(TeaserLeaves, OnlyAnOpeningTeaserCountsItsQuestAsOpened) {
    for (const auto& entry : std::filesystem::directory_iterator(kTeasers)) {
        const std::string file = entry.path().filename().string();
        if (entry.path().extension() != ".xml") continue;
        SCOPED_TRACE(file);
        const size_t cut = file.rfind('_');
        const std::string quest = file.substr(0, cut);
        const bool opening = file.substr(cut) == "_teaser.xml";
        ShippedScreensWorld world("EN", 1024, 768);
        GameFlow& flow = *world.app().getGameFlow();
        flow.unlockGame(quest, true);
        flow.setCurrentGame(quest);
        ASSERT_EQ(flow.getCurrentGameName(), quest);
        EventRecorder events{event_quest_open};
        LayoutTeaser teaser;
        teaser.setXmlFile("teaser/" + file);
        teaser.enter();
        teaser.didAppear();
        for (int frame = 0; frame < 60 * 30 && !teaser.isFinished(); ++frame) {
            double elapsed = 1000.0 / 60.0;
            teaser.update(elapsed);
        }
        ASSERT_TRUE(teaser.isFinished());
        EXPECT_EQ(events.texts, opening ? std::vector<std::string>{quest} : std::vector<std::string>{});
        teaser.leave();
    }
}
