#pragma once
// The box every reward of the game is shown in: up to three goods, each with
// its icon, a description and an amount, laid out evenly down the content
// area "bonus_content" (positions "pos_1" to "pos_3"), or the one picture
// "pos_unlim" of unlimited mana; the message above them and one dismiss
// button. Made, filled and queued only by BonusChecker::showReward, which
// owns it and deletes it once it has closed; the box keeps its own copy of
// the reward, so the caller's packs may go at once. Main thread only.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shop/BonusPack.h"
#include "ui/YMessageBox.h"

class ShopBonusMessageBox : public YMessageBox {
public:
    static const char* const kDefaultLayout;

    // An empty path selects the default layout.
    explicit ShopBonusMessageBox(const std::string& layoutPath = std::string());
    ~ShopBonusMessageBox() override;

    // Takes a copy of the reward before the box is queued: the bought pack
    // with the bonus pack's items merged into it (same goods add up), or the
    // bonus pack alone with its header on a line above the text; tells
    // "event_mana_bonus_received" of the bonus mana. The text key is
    // localised here.
    void setRewards(const std::string& textKey, const BonusPack* boughtPack, const BonusPack* bonusPack);

    // YMessageBox::enter, then the unlimited picture or the positions.
    void enter() override;
    // Gives back the icons the positions showed.
    void leave() override;
    // "close" dismisses; the other buttons answer as in a message box.
    void buttonClicked(YButton* button) override;
    // Frees the reward copy, then dismisses.
    void dismiss() override;

    // The copy shown; null without a reward or once dismissed.
    const BonusPack* pack() const { return m_pack.get(); }
    bool giveToBought() const { return m_giveToBought; }
    bool isUnlimited() const { return m_unlimited; }
    const std::string& messageText() const { return m_messageText; }

    // The description of one shown item, as its "pos_desc" label reads it.
    static std::string describeItem(const BonusPackItem& item);

private:
    void layoutUnlimited();
    void layoutItems();
    void sendPositionEvent(size_t position);
    void releaseIcons();

    std::unique_ptr<BonusPack> m_pack;
    std::string m_messageText;
    bool m_giveToBought = false;
    bool m_unlimited = false;
    YButton* m_closeButton = nullptr;
    // The positions showing an icon acquired from the picture cache, with
    // the icon's path.
    std::vector<std::pair<WidgetHandle<YImage>, std::string>> m_icons;
};
