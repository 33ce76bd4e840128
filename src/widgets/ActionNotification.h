#pragma once
// The invisible keeper of a sale offer on the play screens: the "bank" box
// (in-app products) and the "shop" box (a good sold for mana at a discount),
// built from their layouts, and the in-app product description. It listens
// for "e_show_action" and only records that an offer was asked for; nothing
// in this program opens the boxes. Owned by the screen it is added to.

#include <memory>

#include <tinyxml.h>

#include "core/EventListener.h"
#include "ui/Widget.h"

class YMessageBox;

class ActionNotification : public Widget, public EventListener {
public:
    static constexpr char kName[] = "ActionNotification";
    static constexpr char kBankLayout[] = "message_box/message_box_action_bank.xml";
    static constexpr char kShopLayout[] = "message_box/message_box_action_shop.xml";
    static constexpr char kInAppFile[] = "data/inapp.xml";

    // Adds one to the layout at z 0, owned by it, unless the layout already
    // holds one anywhere in its tree. Nothing for a null layout.
    static void create(Widget* layout);

    // Builds both boxes and reads the in-app description through the device.
    ActionNotification();
    ~ActionNotification() override;

    // Listens for "e_show_action" only when the in-app description has a
    // root element; the request flag starts cleared.
    void enter() override;
    void leave() override;
    // Sets the request flag; never consumes the event.
    bool onEvent(Event* event) override;

    bool showRequested() const { return m_showRequested; }
    YMessageBox* bankBox() const { return m_bankBox.get(); }
    YMessageBox* shopBox() const { return m_shopBox.get(); }
    const TiXmlDocument& inAppDescription() const { return m_inApp; }

private:
    std::unique_ptr<YMessageBox> m_bankBox;
    std::unique_ptr<YMessageBox> m_shopBox;
    TiXmlDocument m_inApp;
    bool m_showRequested = false;
};
