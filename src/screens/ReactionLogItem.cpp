/*
 * fill resets the slots, keeps a copy of the reaction and walks the source names and then the
 * result names with one counter, so with two sources the first result lands in slot "3". Each icon
 * comes from addElementIcon, which fits it into its slot.
 */
#include "screens/ReactionLogItem.h"

#include "menus/NotificationLogItem.h"
#include "widgets/ElementImage.h"

void ReactionLogItem::fill(const LogicReactionInfo& reaction) {
    clearSlots();
    m_reaction = reaction;
    int n = 1;
    for (const std::string& name : m_reaction.source.names()) {
        if (Widget* slot = findChild(std::to_string(n), true)) {
            slot->setVisible(true);
            addElementIcon(slot, name);
        }
        ++n;
    }
    // If no result slot is found, width stays 0 and the row gets zero width.
    float width = 0.0f;
    for (const std::string& name : m_reaction.result.names()) {
        if (Widget* slot = findChild(std::to_string(n), true)) {
            addElementIcon(slot, name);
            slot->setVisible(true);
            width = slot->getFrame().x + slot->getFrame().width;
        }
        ++n;
    }
    // Entered before the frame is read; the new frame keeps x, y and height.
    enter();
    const ofRectangle frame = getFrame();
    setFrame(ofRectangle(frame.x, frame.y, width, frame.height));
}

void ReactionLogItem::addElementIcon(Widget* slot, const std::string& element) {
    if (!slot) return;
    auto* image = new ElementImage(element);
    image->setOwned(true);
    // The icon comes at its card's size, larger than a log row's slot: left
    // so, it would cover the signs beside it and the rows below.
    const ofRectangle room(0.0f, 0.0f, slot->getFrame().width, slot->getFrame().height);
    // A slot with no width or height leaves the icon's own frame unchanged.
    if (room.width > 0.0f && room.height > 0.0f)
        image->setFrame(NotificationLogItem::fitIcon(room, image->getFrame().width, image->getFrame().height));
    slot->addChild(image, 0, true);
}
