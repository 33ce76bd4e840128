#pragma once
// The encyclopedia ("LayoutEncyclopedia"): the alphabetical index of every
// element opened in an unlocked game on the left, and on the right the page
// of the element touched there: its group, its icon, its description from the
// string tables, the quotes about it, a link to its encyclopedia article
// ("wiki") and buttons that share it through a confirmation box whose toggles
// pick the networks. Each visit opens on a
// randomly drawn element until the player touches one.
//
// LayoutAlphabetViewPortrait ("LayoutAlphabetViewPortrait") is the portrait
// play screen's full-screen index: its "selectElement" command hands the
// chosen element back through the message queue and goes back.

#include <memory>
#include <string>
#include <vector>

#include "game/Game.h"
#include "ui/DialogDelegate.h"
#include "ui/Layout.h"
#include "ui/YButton.h"
#include "widgets/BaseElementImage.h"

class AlphabetWidget;
class ElementImage;
class YMessageBox;

class LayoutEncyclopedia : public Layout,
                           public ElementImageDelegate,
                           public YButtonDelegate,
                           public DialogDelegate {
public:
    static constexpr char kHeaderFile[] = "/encyclopedia/encyclopedia_header.xml";
    static constexpr char kQuoteFile[] = "/encyclopedia/encyclopedia_quote.xml";
    static constexpr char kDescriptionFile[] = "/encyclopedia/encyclopedia_description.xml";
    // The description of an element is the text of its name followed by this.
    static constexpr char kDescriptionSuffix[] = "_DESC";
    static constexpr char kShareBoxFile[] = "message_box/message_box_share_artifact.xml";
    static constexpr int32_t kShareTag = 4;

    LayoutEncyclopedia();
    ~LayoutEncyclopedia() override;

    void enter() override;
    void leave() override;

    void elementTouchBegan(BaseElementImage*, const ofPoint&) override {}
    void elementTouchMoved(BaseElementImage*, const ofPoint&) override {}
    // Chooses the touched element: selection, page and animations.
    void elementTouchEnded(BaseElementImage* image, const ofPoint& point) override;
    void buttonClicked(YButton* button) override;
    void dialogDidShow(Dialog* dialog, int32_t tag) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;

    // Fills "element_info" for the record: its head, its description (when
    // the string tables hold one), then its quotes.
    void showElementInfo(Game::ElementInfo* record);
    // Shows the share box, the toggle of params[0] on, the others on where
    // the player is logged in.
    void openShareBox(const std::vector<std::string>& params);
    // Queues one share of the selected element to the network.
    void shareElement(const std::string& network);

    // The union of the elements opened in unlocked games, the first record
    // of a name kept.
    static Game::ElementRefMap allOpenedElements();

    ElementImage* selectedImage() const { return m_selected; }
    bool selectedOwned() const { return m_selectedOwned; }
    YMessageBox* shareBox() const { return m_shareBox.get(); }
    // The index of the search panel; null without one.
    AlphabetWidget* findIndex();

private:
    ElementImage* m_selected = nullptr;
    bool m_selectedOwned = false;
    std::unique_ptr<YMessageBox> m_shareBox;
};

class LayoutAlphabetViewPortrait : public Layout {
public:
    static constexpr char kSelectMessage[] = "SELECT_ELEMENT";
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
};
