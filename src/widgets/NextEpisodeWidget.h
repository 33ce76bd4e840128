#pragma once
// The play screens' switch between the hints button and the next-episode
// button: the first shows while the current episode is unfinished, the
// second once it is completed. As the command handler "next_episode" (command
// "next") and on the event "e_next_episode" it leads the player on: to the
// next episode of the games list, to "GameOver" after the main game, or back.
// The widget properties "base" and "next" rename the two children. Layout
// key "NextEpisodeWidget".

#include <string>
#include <vector>

#include "core/EventListener.h"
#include "core/Command.h"
#include "ui/Widget.h"

class NextEpisodeWidget : public Widget, public CommandHandler, public EventListener {
public:
    static constexpr char kHandlerName[] = "next_episode";
    static constexpr char kEvent[] = "e_next_episode";
    static constexpr char kAfterEvent[] = "e_next_episode_after";

    // Shows the right button, becomes the "next_episode" handler (replacing
    // any other) and listens for "e_next_episode".
    void enter() override;
    void leave() override;

    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    // Only the event also refreshes the buttons, shows the switched-to
    // message and announces "e_next_episode_after".
    bool onEvent(Event* event) override;

    // Nothing without a current game or without both children.
    void updateButtons();
    void goToNextEpisode();
};
