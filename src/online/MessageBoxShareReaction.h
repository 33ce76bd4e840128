#pragma once
// The box that offers to share a reaction: it shows the reaction in its row
// "reaction_line" and has a share text its maker may fill. It is its own
// dialog delegate; a close with the left answer ("share") hands the reaction
// to the social networks.

#include <string>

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

    void dialogDidClose(Dialog* dialog, int32_t tag) override;

    // Queued or on screen, not yet answered; its maker shows it only once.
    bool awaitingAnswer = false;

private:
    LogicReactionInfo m_reaction;
    std::string m_shareText;
};
