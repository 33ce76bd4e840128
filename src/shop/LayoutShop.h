#pragma once
// The shop screen ("LayoutShop"): its rows come from its layout file; the
// screen shows the player's mana in the price tag "mana_amount_tag" beside
// the label "mana_amount_label", announces discounts once, and animates a
// purchase: the bought row's icon fades in with a particle burst and, for
// goods that live on the status bar, the row's "anim_icon" flies onto the
// matching status-bar button. Flights queue one after another. Made and
// owned by the screen registry; main thread only.

#include <string>
#include <utility>
#include <vector>

#include "animation/EffectorChain.h"
#include "animation/EffectorGroup.h"
#include "core/EventListener.h"
#include "ui/Layout.h"
#include "ui/YButton.h"

class Label;
class PriceTag;

class LayoutShop : public Layout, public EventListener, public YButtonDelegate {
public:
    static const char* const kBuyParticles;

    LayoutShop();
    ~LayoutShop() override;

    // The layout, then the shop's glow tutorial.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Finds the mana tag and label, re-arms the discount announcement when
    // no discounts are set, and listens to "e_shop_discount",
    // "event_inapp_buy" and "event_shop_item_anim" until it leaves.
    void enter() override;
    void leave() override;
    // The children, then the mana tag 5 units right of the label's text.
    void layoutChildren() override;
    // The mana count into the tag, the flights, the highlight, the screen,
    // then the game flow.
    void update(double& elapsedMs) override;
    // Answers false for every event, so the others hear it too.
    bool onEvent(Event* event) override;
    // A good's picture on the status bar answers a click with the good's
    // box: its row's (with "Buy") where the screen sells it, else its
    // description.
    void buttonClicked(YButton* button) override;
    // The screen runs no command of its own.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;

    // Queues the flight of row "inapp_steam_<id>"'s "anim_icon" to the
    // status-bar button of the good; whether one was queued.
    bool animateToStatusBar(const std::string& id);
    // The fade-in and the burst on row "inapp_steam_<id>"'s "icon",
    // replacing a running one.
    void highlightPurchase(const std::string& id);

    // The store id a purchase event carries (its JSON's "id" text); empty
    // without one.
    static std::string purchasedId(const Event& event);

    const EffectorChain& flights() const { return m_flights; }
    const EffectorGroup& highlight() const { return m_highlight; }
    PriceTag* manaTag() const { return m_manaTag.get(); }

private:
    void placeManaTag();

    // The status bar's pictures that answer a click, with their goods.
    std::vector<std::pair<WidgetHandle<YButton>, std::string>> m_barPictures;
    WidgetHandle<PriceTag> m_manaTag;
    WidgetHandle<Label> m_manaLabel;
    EffectorGroup m_highlight;
    EffectorChain m_flights;
    // The count the tag shows, so that a steady frame sets no text.
    int64_t m_shownMana = -1;
    // The label's text width the tag was placed by.
    float m_placedForWidth = -1.0f;
};
