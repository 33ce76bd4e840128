/*
 * Empties the numbered element slots of a row, and for this row also its stored reaction.
 */
#include "menus/BaseReactionLogItem.h"

void BaseReactionLogItem::emptySlotsOf(Widget& row) {
    for (int i = 1; i <= kSlotCount; ++i)
        if (Widget* slot = row.findChild(std::to_string(i), false)) slot->removeAllChildren();
}

void BaseReactionLogItem::clearSlots() {
    emptySlotsOf(*this);
    m_reaction = LogicReactionInfo();
}
