#pragma once
// The quests sub-screen ("QuestsMenu"): its buttons send "show_reset",
// "reset" and "play_episode" for the quests laid out in its file; a finished
// quest is played again only after a question, and a reset is confirmed
// first. Entering clears the quests' "new" marks. Made and owned by the
// screen registry; main thread only.

#include <string>
#include <vector>

#include "menus/EpisodeMenuSupport.h"

class QuestsMenu : public EpisodeMenu {
public:
    static constexpr int kResetTag = 0;
    static constexpr int kCompletedTag = 2;

    void enter() override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;
};
