#pragma once
// The reaction row of the game screens' log: the sources fill the element
// slots "1", "2", ... in order, the results the slots after them, and the row
// is as wide as the right edge of its last result slot. Layout key
// "ReactionLogItem" (an empty row that gets its reaction later).

#include <string>

#include "menus/BaseReactionLogItem.h"

class ReactionLogItem : public BaseReactionLogItem {
public:
    ReactionLogItem() = default;
    explicit ReactionLogItem(const LogicReactionInfo& reaction) : BaseReactionLogItem(reaction) {}

    // Clears the row, copies the reaction and puts an icon into each slot
    // that exists; a missing slot is skipped and the numbering goes on.
    void fill(const LogicReactionInfo& reaction) override;
    // An owned element icon of the default size in the slot, its card fitted
    // into the slot's size and centred there (a slot without a size takes
    // the card as it is); nothing without a slot.
    void addElementIcon(Widget* slot, const std::string& element) override;
};
