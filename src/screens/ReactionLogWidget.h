#pragma once
// The reaction log of the game screens: reaction rows of ReactionLogItem,
// and a click on a row offers to share that reaction where the platform has
// social networks and sharing is not hidden. Layout key "ReactionLogWidget".

#include <memory>

#include "menus/BaseReactionLogWidget.h"

class MessageBoxShareReaction;

class ReactionLogWidget : public BaseReactionLogWidget {
public:
    ReactionLogWidget();
    ~ReactionLogWidget() override;

    // A row made from the reaction item file, without press effects, owned by
    // the list and entered.
    void addReactionItem(const LogicReactionInfo* reaction) override;
    void bindItem(BaseReactionLogItem* item, const LogicReactionInfo& reaction) override;
    // A reaction row opens the share box with its reaction; other buttons,
    // hidden sharing, a platform without networks and the Steam store do
    // nothing.
    void buttonClicked(YButton* button) override;

    // The share box while it exists (made on the first click).
    MessageBoxShareReaction* getShareBox() const;

private:
    // Held here until it is shown; the application owns it while it shows
    // and deletes it when it closes, so later clicks reuse it only while it
    // is still up.
    std::unique_ptr<MessageBoxShareReaction> m_shareBox;
};
