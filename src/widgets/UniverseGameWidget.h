#pragma once
// The tile of one of the series' games on the universe hub: its banner, its
// link buttons and its platform badges, from the universe data of the game
// named like the widget itself ("uni_game1", ...). Rebuilt when a picture
// arrives while its screen is shown. Layout key "UniverseGameWidget".

#include "promo/UniverseManager.h"
#include "ui/Widget.h"

#include <string>
#include <utility>
#include <vector>

// Pictures acquired from the image cache for named images below a root, to
// be given back once.
struct HeldPicture {
    std::string image;
    std::string path;
    bool fullPath;
};
using HeldPictures = std::vector<HeldPicture>;
// Empties the named images and gives their pictures back.
void releasePictures(Widget& root, HeldPictures& held);

class UniverseGameWidget : public Widget, public UniverseManagerListener {
public:
    ~UniverseGameWidget() override;

    void enter() override;
    void leave() override;
    void onBannerDownloaded() override;

    // Builds the tile from the game's data.
    void buildTile();

private:
    void buildFrom(const UniverseGame& game);

    HeldPictures m_held;
};

// Puts a universe picture into the named image below the root: a downloaded
// file by its full path, anything else as a shipped picture. An empty
// picture, or a child that is no image, changes nothing. What is acquired is
// added to the held pictures.
void setUniversePicture(Widget& root, const std::string& name, const UniversePicture& picture,
                        HeldPictures& held);
