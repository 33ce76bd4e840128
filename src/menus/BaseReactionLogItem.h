#pragma once
// One reaction row of the reaction log: a button holding a copy of the
// reaction it shows, with element slots named "1" to "5". How a reaction
// fills the slots is the concrete row's.

#include <string>

#include "game/ReactionInfo.h"
#include "ui/YButton.h"

class BaseReactionLogItem : public YButton {
public:
    static constexpr int kSlotCount = 5;

    BaseReactionLogItem() = default;
    explicit BaseReactionLogItem(const LogicReactionInfo& reaction) : m_reaction(reaction) {}

    // Each direct child "1" to "5" loses its children (the owned ones are
    // deleted), and the row holds an empty reaction.
    void clearSlots();
    // The same for any row's direct children "1" to "5".
    static void emptySlotsOf(Widget& row);
    // Shows the reaction in the row.
    virtual void fill(const LogicReactionInfo& reaction) = 0;
    // Puts the element's icon into the slot.
    virtual void addElementIcon(Widget* slot, const std::string& element) = 0;

    const LogicReactionInfo& getReaction() const { return m_reaction; }

protected:
    LogicReactionInfo m_reaction;
};
