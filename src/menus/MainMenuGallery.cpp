/*
 * Builds, animates and draws the field of stars behind the main menu's gallery. loadFromXml reads
 * how many stars to make, and every enter makes a new random field that spans twice the gallery's
 * width plus its scroll range. update turns both phases of every star, and drawSelf places each
 * star from its phases and the current scroll, skipping those outside the gallery. The star
 * pictures come from loadResources and go back through releaseStarImages, which unloadResources
 * and the destructor also call. A star's depth divides the scroll, so deeper stars drift less.
 */
#include "menus/MainMenuGallery.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

#include "kit/ofGraphics.h"
#include "media/ImageLoaderThread.h"
#include "media/ImageManager.h"
#include "media/MediaServices.h"
#include "media/ScalingImage.h"
#include "media/ScreenScaler.h"
#include "utils/AffineTransform.h"
#include "utils/Random15.h"
#include "utils/XmlHelpers.h"

const char* const MainMenuGallery::kStarImagePaths[kStarImageCount] = {
    "play_menu/star_01.png", "play_menu/star_02.png", "play_menu/star_03.png",
    "play_menu/star_04.png", "play_menu/star_05.png", "play_menu/star_06.png",
};

namespace {

constexpr float kTwoPi = 2.0f * static_cast<float>(M_PI);
constexpr float kStarMargin = 32.0f;

}  // namespace

MainMenuGallery::MainMenuGallery() = default;

MainMenuGallery::~MainMenuGallery() { releaseStarImages(); }

void MainMenuGallery::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    GalleryWidget::loadFromXml(basePath, element);
    // Without an element the default of 150 stays.
    if (element) m_starCount = xmlGetInt(element, "stars", 0);
}

void MainMenuGallery::enter() {
    GalleryWidget::enter();
    makeStars();
}

void MainMenuGallery::makeStars() {
    m_stars.clear();
    // Stars are spread over more than the visible width because the scroll moves them. For
    // example, a width of 400 and a maxScroll of 600 give w2 = 1400, so x falls in 0..1399.
    const int w2 = static_cast<int>(2.0f * m_localBounds.width + m_maxScroll);
    const int h = static_cast<int>(m_localBounds.height);
    // Without an area there is no place to draw a star at.
    if (m_starCount <= 0 || w2 <= 0 || h <= 0) return;
    m_stars.reserve(static_cast<size_t>(m_starCount));
    for (int i = 0; i < m_starCount; ++i) {
        Star star;
        star.x = static_cast<float>(rand15() % w2);
        star.y = static_cast<float>(rand15() % h);
        // Depth 0..8 gives a divisor of 1..9 in starPoint: a star at depth 0 follows the scroll
        // fully, and one at depth 8 moves a ninth as far.
        star.depth = static_cast<float>(rand15() % 9);
        // Both phases take one of 1001 steps over 0..2π, and the amplitude is 0..25 units (1000 /
        // 40).
        star.phaseA = static_cast<float>(rand15() % 1001) / 1000.0f * kTwoPi;
        star.amplitude = static_cast<float>(rand15() % 1001) / 40.0f;
        star.phaseB = static_cast<float>(rand15() % 1001) / 1000.0f * kTwoPi;
        // 10..19 tenths, so each picture is drawn at 1.0 to 1.9 times its own size.
        star.size = rand15() % 10 + 10;
        star.imageIndex = rand15() % kStarImageCount;
        // Each colour channel is 192..255 and alpha is 64..255, so stars stay pale and never fully
        // transparent before the twinkle.
        const int red = rand15() % 64 + 192;
        const int green = rand15() % 64 + 192;
        const int blue = rand15() % 64 + 192;
        const int alpha = rand15() % 192 + 64;
        star.colour = ofColor(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue),
                              static_cast<float>(alpha));
        m_stars.push_back(star);
    }
    // Stars of one picture follow each other, so a frame switches texture at
    // most six times; they overlap too rarely for the order to show.
    std::stable_sort(m_stars.begin(), m_stars.end(),
                     [](const Star& a, const Star& b) { return a.imageIndex < b.imageIndex; });
}

ofPoint MainMenuGallery::starPoint(const Star& star) const {
    const float halfW = m_localBounds.width * 0.5f;
    // The scroll seen now is the settled offset plus any drag in progress.
    const float s = m_offset + m_drag;
    // r swings between ±amplitude with phaseA, and phaseB turns its direction, so the star circles
    // with a radius that breathes. With r = 0, x = 700, depth 1, s = -200 and halfW = 200, the
    // star stands at x = 400.
    const float r = std::cos(star.phaseA) * star.amplitude;
    return ofPoint(s / (star.depth + 1.0f) + star.x + r * std::cos(star.phaseB) - halfW,
                   star.y + r * std::sin(star.phaseB), 0.0f);
}

bool MainMenuGallery::isStarShown(const ofPoint& at, float size) const {
    // The margin is 32 units on every side; at the bottom the picture's height also has to fit
    // inside it.
    return at.x >= -kStarMargin && at.x <= m_localBounds.width + kStarMargin && at.y >= -kStarMargin &&
           at.y + size <= m_localBounds.height + kStarMargin;
}

void MainMenuGallery::drawSelf() {
    if (m_stars.empty()) return;
    // Saves the current scissor, clips to the design area while the stars draw, and restores it at
    // the end.
    ofSaveScissor();
    ScreenScaler::instance().pushDesignScissor();
    for (const Star& star : m_stars) {
        const size_t index = static_cast<size_t>(star.imageIndex);
        // Stars whose picture is null or was never loaded are skipped. After an asynchronous load
        // the list is empty, so no star draws.
        ScalingImage* image = index < m_starImages.size() ? m_starImages[index] : nullptr;
        if (!image) continue;
        // In the gallery's own units: the stars twinkle behind its items.
        const ofPoint at = starPoint(star);
        const float scale = static_cast<float>(star.size) / 10.0f;
        if (!isStarShown(at, image->getHeight() * scale)) continue;
        // cos(8·phaseA) makes a star twinkle eight times per turn of phaseA, and the clamp holds
        // it invisible for the negative half of each twinkle. For example, a = 200 gives 200 at
        // phaseA 0 and 0 at phaseA π/16.
        const int alpha = std::clamp(static_cast<int>(star.colour.a * std::cos(8.0f * star.phaseA)), 0, 255);
        ofSetColor(static_cast<int>(star.colour.r), static_cast<int>(star.colour.g), static_cast<int>(star.colour.b),
                   alpha);
        image->draw(at.x, at.y, image->getWidth() * scale, image->getHeight() * scale);
    }
    ofPopScissor();
}

void MainMenuGallery::loadResources(bool async) {
    ImageManager* images = mediaImages();
    // Releasing first keeps a second load from acquiring each picture twice.
    releaseStarImages();
    if (!images) return;
    for (const char* path : kStarImagePaths) {
        if (async) {
            // Only queues the picture; nothing is added to m_starImages here.
            if (ImageLoaderThread* loader = images->getLoader()) loader->enqueue(path, 0);
        } else {
            // Null results are pushed too, so that index i keeps matching kStarImagePaths[i].
            m_starImages.push_back(images->acquireIfNamed(path));
        }
    }
}

void MainMenuGallery::unloadResources() { releaseStarImages(); }

void MainMenuGallery::releaseStarImages() {
    // Only what an acquire handed out goes back, so another holder keeps its
    // reference when a picture was missing.
    ImageManager* images = mediaImages();
    // Index i names the path i was acquired under. Without an image manager nothing is released,
    // but the list is still emptied.
    for (size_t i = 0; i < m_starImages.size(); ++i)
        if (m_starImages[i] && images) images->releaseImage(kStarImagePaths[i]);
    m_starImages.clear();
}

size_t MainMenuGallery::placeOfReplaceable(size_t count) const {
    // A count of 0 or 1 returns the count itself. A count of 5 returns 1..4, never 0 and never the
    // end.
    return count < 2 ? count : static_cast<size_t>(rand15()) % (count - 1) + 1;
}

void MainMenuGallery::update(double& elapsedMs) {
    GalleryWidget::update(elapsedMs);
    // 1000 ms turns each phase by 0.5 radians.
    const float turn = static_cast<float>(elapsedMs) / 2000.0f;
    for (Star& star : m_stars) {
        star.phaseA += turn;
        star.phaseB += turn;
    }
}
