#pragma once
// What both puzzle screens add to the play screens: the win box (shown once
// per win as the screen comes into view, with the episode's "winMsg" and
// "winIcon"), the boxes of the two refusals of the combine ("no_free_slot",
// "no_enough_ele"), the target element left for the help screen under
// "k_puz_help_target_ele", and the full-screen promotion once the win box
// closes. A mixin of PuzzleLayout and PuzzlePortraitLayout; main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Dialog;
class DialogDelegate;
class Game;
class Layout;
class YMessageBox;

class PuzzleCommon {
public:
    static constexpr int32_t kWinTag = 1;
    static constexpr const char* kWinBoxLayout = "message_box/msg_box_puzzle_win.xml";
    static constexpr const char* kHelpTargetKey = "k_puz_help_target_ele";

    PuzzleCommon();
    virtual ~PuzzleCommon();
    PuzzleCommon(const PuzzleCommon&) = delete;
    PuzzleCommon& operator=(const PuzzleCommon&) = delete;

    // The screen's delegate, which hears the boxes' callbacks.
    virtual DialogDelegate* dialogDelegate() = 0;
    virtual Layout* layout() = 0;

    // The current game is completed and its win box was not shown for it.
    bool isWinPending() const;
    // Marks the win shown (saved) and queues the box with "winMsg".
    void showWinDialog();
    void showNoFreeSlot();
    void showNotEnoughElements();
    // Puts the "winIcon" picture into the box's "icon" as its child "img".
    void setWinIcon(YMessageBox* box);

    // "msg_box" with a first parameter is handled here (the two refusals show
    // their box, any other shows nothing); false leaves the rest to the base.
    bool handleMessageBoxCommand(const std::string& name, const std::vector<std::string>& params);
    // Reads the target of the current game as the screen enters.
    void readTargetName();
    // Replaces what waits under "k_puz_help_target_ele" with the target.
    void postTargetName();
    // The win box's show and close callbacks; other boxes are not touched.
    void winBoxDidShow(Dialog* dialog, int32_t tag);
    void winBoxDidClose(Dialog* dialog, int32_t tag);

    const std::string& targetName() const { return m_targetName; }
    YMessageBox* winBox() const { return m_winBox.get(); }

protected:
    // The flow controller's current game; null without one.
    static Game* currentGame();

private:
    std::unique_ptr<YMessageBox> m_winBox;
    std::string m_targetName;
};
