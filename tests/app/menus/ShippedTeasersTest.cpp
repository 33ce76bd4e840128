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
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/ShellCreators.h"
#include "app/ShippedScreensWorld.h"
#include "media/FontManager.h"
#include "media/ScalingFont.h"
#include "menus/LayoutTeaser.h"
#include "menus/TeaserWidgets.h"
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

}  // namespace

TEST_P(ShippedTeasers, EveryCaptionComesToRestWholeInItsPlace) {
    const Played& played = GetParam();
    ShippedScreensWorld world(played.language, played.width, played.height);
    // The glyphs' scale of the window, as start-up sets it.
    world.app().getFontManager()->setFontScale(
        FontManager::fontScaleForViewScale(std::min(played.width / 1024.0f, played.height / 768.0f)));
    world.app().getFontManager()->setLanguage(played.language, {});
    LayoutTeaser teaser;
    // The game keeps one teaser screen: a quest's closing teaser follows its
    // opening one in the same screen.
    const size_t end = played.file.rfind("_end.xml");
    if (end != std::string::npos) {
        teaser.setXmlFile("teaser/" + played.file.substr(0, end) + "_teaser.xml");
        teaser.enter();
        teaser.didAppear();
        for (int frame = 0; frame < 60 * 30 && !teaser.isFinished(); ++frame) {
            double elapsed = 1000.0 / 60.0;
            teaser.update(elapsed);
        }
        teaser.willDisappear();
        teaser.leave();
    }
    teaser.setXmlFile("teaser/" + played.file);
    teaser.enter();
    teaser.didAppear();
    TeaserCaption* caption = nullptr;
    std::function<void(Widget*)> find = [&](Widget* widget) {
        if (auto* found = dynamic_cast<TeaserCaption*>(widget)) caption = found;
        for (Widget* child : widget->getChildren()) find(child);
    };
    find(&teaser);
    ASSERT_NE(caption, nullptr) << played.file << " has no caption";
    float sway = 0.0f;
    const auto [placeX, placeWidth] = placeInFile(kTeasers + played.file, caption->getName(), sway);
    ScalingFont* font = world.app().getFontManager()->getFont(caption->getFontName());
    ASSERT_NE(font, nullptr);

    // Stage by stage; every line is looked at from a second into its stage
    // (the slide is over by then) to its end, a frame at a time.
    std::string text;
    size_t lines = 0;
    for (int frame = 0; frame < 60 * 40 && !teaser.isFinished(); ++frame) {
        double elapsed = 1000.0 / 60.0;
        teaser.update(elapsed);
        if (caption->getText() != text) {
            text = caption->getText();
            ++lines;
            for (int settle = 0; settle < 60; ++settle) {
                elapsed = 1000.0 / 60.0;
                teaser.update(elapsed);
            }
            frame += 60;
        }
        if (text.empty() || caption->getText() != text) continue;
        teaser.draw();
        const AffineTransform m = caption->getWorldTransform();
        float left = 1e9f, right = -1e9f;
        for (const TextRun& run : caption->getLines()) {
            const float x = transformPoint(ofPoint(run.x, run.y, 0.0f), m).x;
            left = std::min(left, x);
            right = std::max(right, x + font->stringWidth(run.text, true));
        }
        ASSERT_LT(left, right) << played.file << " [" << played.language << "] " << text << " draws nothing";
        const float from = std::max(0.0f, placeX - sway), to = std::min(1024.0f, placeX + placeWidth + sway);
        if (left < from - 0.5f || right > to + 0.5f) {
            ADD_FAILURE() << played.file << " [" << played.language << "] " << text << " \""
                          << caption->getResolvedText() << "\" rests from " << left << " to " << right
                          << ", outside its place " << from << " to " << to;
            // One frame is enough to name a line.
            while (caption->getText() == text && !teaser.isFinished()) {
                elapsed = 1000.0 / 60.0;
                teaser.update(elapsed);
            }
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
