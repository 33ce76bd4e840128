#pragma once
// The tile of one episode in a menu of episodes, named after the episode's
// game: it shows the tile's children for a locked, unlocked or completed
// episode, the count of its opened elements, and invites a click on the
// main episode to play next. The layout supplies every child; all are
// optional. Refreshes on entering and on every unlock while shown. Its
// "icon_buy" button asks to buy the locked game ("quest_unlock"). Layout
// keys "EpisodeButton" and "EpisodeControl".

#include <string>

#include "animation/Effector.h"
#include "core/EventListener.h"
#include "ui/Widget.h"
#include "ui/YButton.h"

class Game;

class EpisodeButton : public Widget, public EffectorDelegate, public EventListener, public YButtonDelegate {
public:
    EpisodeButton() = default;
    ~EpisodeButton() override;

    // The widget's attributes, then "hide_progress" (non-zero is true).
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void enter() override;
    void willDisappear() override;
    bool onEvent(Event* event) override;
    void effectorFinished(Effector*) override {}
    void buttonClicked(YButton* button) override;

    // Reads the game again and shows the children for its state.
    void refresh();
    // The episode is unlocked, unfinished, a main one, and the first such
    // one of the main chain.
    bool isNextToPlay();

    bool hideProgress = true;

private:
    Game* game() const;
};
