#pragma once
// The main menu's carousel ("MainMenuGallery"): an element gallery with a
// field of twinkling, slowly circling stars behind its items. Near stars
// follow the scrolling more than far ones. The stars are drawn anew at
// random each time the gallery enters; the six star pictures are held while
// the screen is loaded. Owned by its parent; main thread only.

#include <string>
#include <vector>

#include "menus/GalleryWidget.h"
#include "utils/ofTypes.h"

class ScalingImage;

class MainMenuGallery : public GalleryWidget {
public:
    static constexpr int kStarImageCount = 6;
    static const char* const kStarImagePaths[kStarImageCount];

    struct Star {
        float x = 0.0f;
        float y = 0.0f;
        float depth = 0.0f;
        float phaseA = 0.0f;
        float amplitude = 0.0f;
        float phaseB = 0.0f;
        int size = 10;  // tenths of the picture's own size
        int imageIndex = 0;
        ofColor colour;
    };

    MainMenuGallery();
    ~MainMenuGallery() override;

    // The gallery's attributes, then "stars" (none without it).
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // The gallery's entering, then a new field of stars.
    void enter() override;
    // The stars, behind the items, unclipped.
    void drawSelf() override;
    // Loaded at once the pictures are held; in the background they are only
    // queued, and a star waits for its picture until the screen enters.
    void loadResources(bool async) override;
    void unloadResources() override;
    // Replaceable items go between the first and the last (at the end while
    // there are fewer than two items).
    size_t placeOfReplaceable(size_t count) const override;
    // The gallery's motion, then every star turns half a radian a second.
    void update(double& elapsedMs) override;

    // Makes starCount new stars; none when the gallery has no area to
    // place them in.
    void makeStars();
    // Where a star stands in the gallery's own units for its scroll of now.
    ofPoint starPoint(const Star& star) const;
    // Whether a star there, its picture that high, is drawn: within 32
    // units of the gallery on every side.
    bool isStarShown(const ofPoint& at, float size) const;

    int starCount() const { return m_starCount; }
    const std::vector<Star>& stars() const { return m_stars; }
    std::vector<Star>& mutableStars() { return m_stars; }
    const std::vector<ScalingImage*>& starImages() const { return m_starImages; }

private:
    void releaseStarImages();

    int m_starCount = 150;
    std::vector<Star> m_stars;
    // Same order as the paths; null where a picture could not be had.
    std::vector<ScalingImage*> m_starImages;
};
