#pragma once
// What the episode menus (puzzles, quests, the main game's tree and the
// mini-games) share: the games, their yes/no questions and starting an
// episode through the application's "play_episode". Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/DialogDelegate.h"
#include "ui/Layout.h"

class Dialog;
class DialogDelegate;
class Game;
class GameFlow;

namespace episode_menu {

// The application's flow controller; null without an application.
GameFlow* flow();
// The game of the games list, or null with one log line naming the screen
// and the command that asked for it.
Game* findEpisode(const std::string& name, const char* screen, const char* command);
bool isCompleted(const std::string& name);
// A standard question: "MESSAGEBOX_YES" on the left, "MESSAGEBOX_NO" on the right.
void askYesNo(DialogDelegate* delegate, int32_t tag, const std::string& textKey);
// Whether the dialog is a message box closed with its left button.
bool answeredYes(Dialog* dialog);
// The game and what its "reset" links lead to start anew (one log line).
void restartEpisode(const std::string& episode);
// The application's "play_episode" with [episode, transition, "1"].
void playEpisode(const std::string& episode, const std::string& transition);

}  // namespace episode_menu

// The base of the puzzles, quests and main-game menus: the episode a
// question is about, kept until the next question, and the steps their
// commands share.
class EpisodeMenu : public Layout, public DialogDelegate {
public:
    const std::string& pendingEpisode() const { return m_pendingEpisode; }

protected:
    // "show_reset": "toggle" to the animator registered as "reset".
    static void toggleResetButtons();
    // Remembers the episode and asks the question about it.
    void ask(const std::string& episode, int32_t tag, const std::string& textKey);
    // A reset answered YES: the episode starts anew, then the screen's own
    // "play_episode" runs for it.
    void restartAndPlay();

    std::string m_pendingEpisode;
};
