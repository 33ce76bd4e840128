#pragma once
// The world of the index, encyclopedia and achievements tests: the shipped
// world with its achievements and the encyclopedia's sorting sounds.

#include "app/ShippedFlowWorld.h"
#include "media/ElementImagesManager2.h"

class IndexWorld : public ShippedFlowWorld {
public:
    IndexWorld() {
        openGames();
        app->createAchievements();
        app->runMainThreadTasks();
        loadLoggedSounds({"encyclopedia_sorting_slide_0", "encyclopedia_sorting_slide_1"});
    }

    float iconWidth() const { return app->getElementImagesManager()->largestStateImage.x; }
};
