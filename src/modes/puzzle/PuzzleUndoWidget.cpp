/*
 * Drives the puzzle's undo button. On entry it registers as a command handler, binds to the
 * current game and shows either the live or the disabled button with the undos left. An "undo"
 * command either takes the last reaction back and switches to "UndoLayout", or, when nothing can
 * be undone or the stock is empty, offers a pack bought with mana in a message box. The box's
 * close comes back through dialogDidClose, which checks the mana again before paying, so the
 * purchase is made against the stock as it stands at that moment.
 */
#include "modes/puzzle/PuzzleUndoWidget.h"

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/Device.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "media/Localization.h"
#include "media/MediaServices.h"
#include "media/SoundLoader.h"
#include "modes/puzzle/PuzzleGame.h"
#include "shop/Commodity.h"
#include "shop/BoxServices.h"
#include "shop/CommodityManager.h"
#include "shop/ShopServices.h"
#include "ui/Label.h"
#include "ui/UiServices.h"
#include "ui/YMessageBox.h"
#include "utils/Placeholders.h"
#include "utils/XmlHelpers.h"

namespace {

Commodity* undoShopGood(const std::string& name) {
    CommodityManager* goods = shopGoods();
    return goods ? goods->findCommodity(name) : nullptr;
}

// Any pane name other than "mana" selects the "main" pane; the two parameter lists are built once
// and reused.
void showUndoPane(PuzzleUndoWidget* sender, const char* pane) {
    static const std::vector<std::string> kMana{"mana"};
    static const std::vector<std::string> kMain{"main"};
    sendEventByName("e_sb_change_pane", sender, EventParameter::fromTexts(std::string(pane) == "mana" ? kMana : kMain));
}

// The button's visibility follows visible, but its "count" label is shown on both buttons; a
// holder without the named child is left as it is.
void showUndoCount(Widget* holder, const char* name, bool visible, int32_t count) {
    Widget* button = holder ? holder->findChild(name, true) : nullptr;
    if (!button) return;
    button->setVisible(visible);
    if (auto* label = dynamic_cast<Label*>(button->findChild("count", true))) {
        label->setText(false, std::to_string(count));
        label->setVisible(true);
    }
}

}  // namespace

// Unregistering here as well covers a widget that is destroyed without leave having run.
PuzzleUndoWidget::~PuzzleUndoWidget() { unregisterCommandHandler(getCommandHandlers(), kHandlerName, this); }

void PuzzleUndoWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    // Without a "price" key m_price keeps its default of 1; with a key but no settings object it
    // becomes 0, and so does every purchase total.
    const std::string priceKey = xmlGetString(element, "price", std::string());
    if (!priceKey.empty()) {
        Config* config = appConfig();
        m_price = config ? config->getUInt(priceKey) : 0u;
    }
    m_quantity = xmlGetInt(element, "qty", 10);
    m_buyText = xmlGetString(element, "msg_buy", std::string());
    m_noManaText = xmlGetString(element, "msg_no_mana", std::string());
}

void PuzzleUndoWidget::enter() {
    Widget::enter();
    getCommandHandlers()[kHandlerName] = this;
    GameFlow* flow = currentGameFlow();
    Game* current = flow ? flow->getCurrentGame() : nullptr;
    // The dynamic_cast leaves the game null when the current one is no PuzzleGame, so refresh then
    // shows only "undo_d".
    setGame(this, dynamic_cast<PuzzleGame*>(current));
}

void PuzzleUndoWidget::leave() {
    unregisterCommandHandler(getCommandHandlers(), kHandlerName, this);
    Widget::leave();
}

void PuzzleUndoWidget::setGame(Widget* holder, PuzzleGame* game) {
    m_game = game;
    m_undoGood = undoShopGood("undo1");
    // A null holder means the buttons are looked up under this widget itself.
    m_holder = holder ? holder : this;
    refresh();
}

bool PuzzleUndoWidget::undosAreSold() {
    Device* device = getDevice();
    const int type = device ? device->getGameType() : 0;
    // Only these three game types charge for undos; on every other type undoCount reports 1, so
    // undo never runs out.
    return type == 16 || type == 32 || type == 48;
}

int32_t PuzzleUndoWidget::undoCount() const {
    if (!undosAreSold()) return 1;
    return m_undoGood ? int32_t(m_undoGood->count()) : 0;
}

void PuzzleUndoWidget::refresh() {
    // Only one of "undo" and "undo_d" is visible at a time, chosen by whether the game has history
    // to take back.
    const bool available = m_game && m_game->historySize() > 0;
    const int32_t count = undoCount();
    showUndoCount(m_holder, "undo_d", !available, count);
    showUndoCount(m_holder, "undo", available, count);
}

bool PuzzleUndoWidget::handleCommand(const std::string& name, const std::vector<std::string>&) {
    if (name == "undo") {
        // With undos in stock but no history, offerPurchase returns at once and the tap does
        // nothing; the offer appears only on the charging types when the stock is empty.
        if (!m_game || m_game->historySize() == 0 || undoCount() < 1) {
            offerPurchase();
        } else if (performUndo()) {
            // The playback screen opens only after the undo has succeeded.
            if (UiServices* screens = uiServices()) screens->changeLayout("UndoLayout", "");
        }
        return true;
    }
    if (name == "noting_undo") {
        if (SoundLoader* sounds = mediaSounds()) sounds->playIfEnabled("no");
        showNothingToUndo();
    }
    // "noting_undo" returns false even after it is handled, so other handlers see it too.
    return false;
}

bool PuzzleUndoWidget::performUndo() {
    if (!m_game || m_game->historySize() == 0) return false;
    m_game->undoLastReaction();
    // The good is taken only after the reaction is undone; on types that do not charge, spendUndo
    // returns without spending.
    spendUndo();
    sendEventByName(event_puzzle_undo_use, this);
    if (SoundLoader* sounds = mediaSounds()) sounds->playIfEnabled("hint");
    refresh();
    return true;
}

void PuzzleUndoWidget::spendUndo() {
    if (!undosAreSold() || !m_undoGood || m_undoGood->count() < 1) return;
    m_undoGood->spend(1);
    refresh();
    sendEventByName(event_hint_use, this, EventParameter::fromObject(m_undoGood));
}

void PuzzleUndoWidget::offerPurchase() {
    // Nothing is offered while undos remain, or on types that do not charge.
    if (!undosAreSold() || (m_undoGood && m_undoGood->count() > 0)) return;
    BoxServices* boxes = boxServices();
    Commodity* mana = undoShopGood("mana");
    if (!boxes) return;
    // A negative quantity counts as 0. For example, price 5 and qty 10 ask 50 mana for 10 undos.
    const uint32_t total = m_price * uint32_t(m_quantity > 0 ? m_quantity : 0);
    if (!mana || mana->count() < total) {
        showNoMana();
    } else {
        Localization* texts = Localization::instance();
        const std::string question = texts ? texts->getText(m_buyText) : m_buyText;
        // The text is data: it is filled, never used as a format.
        const std::string text = formatPrintfPlaceholders(question, {std::to_string(m_quantity)});
        if (YMessageBox* box =
                boxes->showMessageBox(this, kBuyTag, text, "MESSAGEBOX_YES", "MESSAGEBOX_NO"))
            box->setPrice(std::to_string(total));
    }
    // The mana pane is shown after either box opens; dialogDidClose switches back to "main".
    showUndoPane(this, "mana");
}

void PuzzleUndoWidget::showNoMana() {
    if (BoxServices* boxes = boxServices())
        boxes->showMessageBox(this, kNoManaTag, m_noManaText, "MESSAGEBOX_YES", "MESSAGEBOX_NO");
}

void PuzzleUndoWidget::showNothingToUndo() {
    if (BoxServices* boxes = boxServices())
        boxes->showMessageBox(nullptr, 0, "PUZ_NOTING_UNDO", "CONTINUE", std::string());
}

void PuzzleUndoWidget::dialogDidClose(Dialog* dialog, int32_t tag) {
    // The main pane comes back on every close, before the result is checked.
    showUndoPane(this, "main");
    auto* box = dynamic_cast<YMessageBox*>(dialog);
    // Only a message box closed with result 1 goes further; any other result only restores the
    // pane.
    if (!box || box->result != 1) return;
    if (tag == kBuyTag) {
        const uint32_t total = m_price * uint32_t(m_quantity > 0 ? m_quantity : 0);
        Commodity* mana = undoShopGood("mana");
        m_undoGood = undoShopGood("undo1");
        // The mana may have gone elsewhere while the question was open.
        if (!mana || !m_undoGood || mana->count() < total) {
            showNoMana();
            showUndoPane(this, "mana");
            return;
        }
        // The total is worked out again from the current price and quantity, so with price 5 and
        // qty 10 the stock grows by 10 for 50 mana.
        mana->spend(total);
        m_undoGood->add(uint32_t(m_quantity > 0 ? m_quantity : 0), false);
        refresh();
    } else if (tag == kNoManaTag) {
        // The no-mana box sends the player to the bank with a crossfade through the shared command
        // handlers.
        dispatchCommand(getCommandHandlers(), Command("show_bank", {"crossfade"}, std::string()));
    }
}
