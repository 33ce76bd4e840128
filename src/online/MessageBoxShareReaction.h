#pragma once
// The box that offers to share a reaction: it shows the reaction in its row
// "reaction_line" (centred on "reaction_line_center" when the layout has
// one) and a toggle per network the device supports, each with its "ON" and
// "OFF" child. It is its own dialog delegate; a close with the left answer
// ("share") shares the reaction on every network left on.

#include <string>
#include <vector>

#include "game/ReactionInfo.h"
#include "ui/DialogDelegate.h"
#include "ui/YMessageBox.h"

class BaseReactionLogItem;

class MessageBoxShareReaction : public YMessageBox, public DialogDelegate {
public:
    MessageBoxShareReaction();
    ~MessageBoxShareReaction() override;

    // The message box's parts, then the reaction row.
    void enter() override;
    // The reaction to share, shown in the row at once when the row exists.
    void setReaction(const LogicReactionInfo& reaction);
    const LogicReactionInfo& getReaction() const { return m_reaction; }
    void setShareText(const std::string& text) { m_shareText = text; }
    const std::string& getShareText() const { return m_shareText; }
    BaseReactionLogItem* getReactionLine() const;
    // The network whose toggle starts on besides the connected ones; empty
    // turns every toggle on.
    void setPreselectedNetwork(const std::string& network) { m_preselected = network; }

    // A network toggle flips and the box stays open; any other button is the
    // message box's.
    void buttonClicked(YButton* button) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;
    // The networks that a share would go to now, in sharing order.
    std::vector<std::string> selectedNetworks();

    // Queued or on screen, not yet answered; its maker shows it only once.
    bool awaitingAnswer = false;

private:
    LogicReactionInfo m_reaction;
    std::string m_shareText;
    std::string m_preselected;
};
