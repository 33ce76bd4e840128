/*
 * A row of the notification log that keeps a copy of one record and lays out its widgets for it.
 * fill empties the row, copies the record, and points the "clicker" button at the record's
 * command. It puts the record's icon into slot "1", fitted to the icon's shape, or widens text
 * label "2" over that slot when there is no icon. Finally it enters the row and resizes it, and
 * the clicker with it, to end at the label's right edge. clear empties the slots and forgets the
 * held icon's name.
 */
#include "menus/NotificationLogItem.h"

#include "media/ImageManager.h"
#include "media/MediaServices.h"
#include "media/ScalingImage.h"
#include "menus/BaseReactionLogItem.h"
#include "ui/Label.h"
#include "ui/YButton.h"
#include "ui/YImage.h"

namespace {

// Copies what a row needs of a record; the kinds with values differ only in
// the text, which the row takes from the record itself.
NotificationInfo baseCopy(const NotificationInfo& notification) {
    NotificationInfo copy;
    copy.msg = notification.msg;
    copy.icon = notification.icon;
    copy.clickCmd = notification.clickCmd;
    copy.clickParam = notification.clickParam;
    copy.layoutKey = notification.layoutKey;
    copy.clickHandler = notification.clickHandler;
    copy.shown = notification.shown;
    copy.setTime(notification.getTime());
    return copy;
}

} // namespace

NotificationLogItem::NotificationLogItem() : Widget("notification") {}

NotificationLogItem::NotificationLogItem(const NotificationInfo& notification)
    : Widget("notification"), m_notification(baseCopy(notification)) {}

ofRectangle NotificationLogItem::fitIcon(const ofRectangle& frame, float iw, float ih) {
    ofRectangle fitted = frame;
    // A zero or negative size leaves the frame unchanged.
    if (iw <= 0.0f || ih <= 0.0f) return fitted;
    if (iw < ih) {
        // A 20×40 image in a 40×40 frame gets width 20, shifted right by 10. An 80×40 image gets
        // height 20, shifted down by 10. A square image keeps the frame as it is.
        fitted.width = iw / ih * frame.height;
        fitted.x += (frame.width - fitted.width) * 0.5f;
    } else if (iw > ih) {
        fitted.height = ih / iw * frame.width;
        fitted.y += (frame.height - fitted.height) * 0.5f;
    }
    return fitted;
}

void NotificationLogItem::clear() {
    BaseReactionLogItem::emptySlotsOf(*this);
    m_notification = NotificationInfo();
    m_heldIcon.clear();
}

void NotificationLogItem::fill(const NotificationInfo& notification) {
    // Clearing first leaves nothing of the previous record in the row.
    clear();
    m_notification = baseCopy(notification);

    if (auto* clicker = dynamic_cast<YButton*>(findChild("clicker", true))) {
        // The old commands always go; with an empty clickCmd the clicker is left with none.
        clicker->clearCommands();
        if (!notification.clickCmd.empty())
            clicker->addCommand(notification.clickCmd, notification.clickParam, notification.clickHandler);
    }

    Widget* iconSlot = findChild("1", true);
    bool hasIcon = false;
    if (auto* icon = dynamic_cast<YImage*>(iconSlot)) {
        ImageManager* images = mediaImages();
        ScalingImage* image =
            !notification.icon.empty() && images ? images->acquireImage(notification.icon) : nullptr;
        if (image) {
            m_heldIcon = notification.icon;
            hasIcon = true;
            icon->setFrame(fitIcon(icon->getFrame(), image->getWidth(), image->getHeight()));
            icon->setTexture(image);
            icon->setVisible(true);
        } else {
            // The slot loses its texture, but its visibility is left as it was.
            icon->clearTexture();
        }
    }

    // Without a label, right stays 0 and the row ends up with no width.
    float right = 0.0f;
    if (auto* label = dynamic_cast<Label*>(findChild("2", true))) {
        if (!hasIcon && iconSlot) {
            const ofRectangle own = label->getFrame();
            const ofRectangle room = iconSlot->getFrame();
            // The label moves to the slot's x and widens by the slot's width: with the slot at x
            // 0, width 50, and the label at x 60, width 200, the label becomes x 0, width 250.
            label->setFrame(ofRectangle(room.x, own.y, own.width + room.width, own.height));
        }
        // The record's text is already translated, with its values filled.
        label->setText(false, notification.toString());
        label->setVisible(true);
        right = label->getFrame().x + label->getFrame().width;
    }

    enter();
    const float scale = getTransform().getScale().x;
    const ofRectangle frame = getFrame();
    // Both the width and the height are scaled, not the position: right = 300 at scale 0.5 gives a
    // width of 150.
    const ofRectangle sized(frame.x, frame.y, scale * right, scale * frame.height);
    setFrame(sized);
    // The clicker takes the same rectangle as the row.
    if (Widget* clicker = findChild("clicker", true)) clicker->setFrame(sized);
}
