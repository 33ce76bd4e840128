#pragma once
// A toolbar button on the reaction-result screen that shows a promotion's
// picture ("promo_image" in its subtree) when the reaction-result operator
// offers one at enter. It is visible exactly when it has an entry, sends the
// shown statistic at every appearance with one, and while it shows an entry
// hides the button named by "replace_button_with_name" on the current
// screen (shown again when it leaves; without an entry the button stays as
// its screen set it). A click (a press released inside) opens the link, then sends
// the click statistic. Layout key "ReactionResultPromoWidget". Main thread
// only.

#include <string>

#include "menus/PromoPicture.h"
#include "menus/ToolbarButton.h"
#include "promo/PromoManager.h"

struct ReactionResultPromoEntry;

class ReactionResultPromoWidget : public ToolbarButton {
public:
    ReactionResultPromoWidget() = default;
    ~ReactionResultPromoWidget() override = default;

    // The toolbar button's attributes (with "tap"), then
    // "replace_button_with_name".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Picks the next entry and shows its picture.
    void enter() override;
    void didAppear() override;
    // Forgets the entry, gives back its count and picture and shows the
    // button it hid.
    void leave() override;
    void touchUp(const ofPoint& point) override;

    const std::string& getReplacedButtonName() const { return m_replacedButton; }
    const ReactionResultPromoEntry* getEntry() const { return m_entry; }
    bool isCounted() const { return m_onScreen.counted(); }

private:
    void restoreReplacedButton();

    std::string m_replacedButton;
    WidgetHandle<Widget> m_hiddenButton;
    ReactionResultPromoEntry* m_entry = nullptr;
    PromoOnScreenShare m_onScreen;
    PromoPicture m_picture;
};
