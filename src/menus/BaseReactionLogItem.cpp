#include "menus/BaseReactionLogItem.h"

void BaseReactionLogItem::clearSlots() {
    for (int i = 1; i <= kSlotCount; ++i)
        if (Widget* slot = findChild(std::to_string(i), false)) slot->removeAllChildren();
    m_reaction = LogicReactionInfo();
}
