/*
 * Implements the slot machine screen: its cell and bet widgets, the mana bookkeeping of a spin,
 * and the screen that ties them to the rules, the field and the spin result. A spin runs in two
 * halves. spin() locks the controls, starts the reels by event and draws the new field at once.
 * The reels' e_sm_drum_finish, or leaving mid-roll, then calls applySpinResult, which prices that
 * field and passes the screen itself as the spin host. Bets raise SMMoney's pendingBets as they
 * are placed, and the mana good only changes in commit, once per spin. The tutorial state is
 * stored in the settings and moves between 1 and 5 as bets, spins and touches happen.
 */
#include "modes/slot/SlotMachine.h"

#include <cstdio>

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/Event.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "game/AchievementsMng.h"
#include "media/MediaServices.h"
#include "media/SoundLoader.h"
#include "menus/MenuServices.h"
#include "modes/slot/LockWidget.h"
#include "modes/slot/SMLog.h"
#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "shop/ShopServices.h"
#include "ui/Label.h"
#include "utils/AffineTransform.h"
#include "utils/Random15.h"
#include "utils/json/JsonDocument.h"
#include "utils/ofLog.h"
#include "utils/ofUtils.h"
#include "widgets/ElementImage.h"

namespace {

constexpr const char* kSlotTutorialKey = "slotmachine_tut_state";
constexpr int32_t kSlotCellDisplayState = 7;
// The room left between a cell's edge and its card.
constexpr float kCellInset = 4.0f;
constexpr int32_t kSlotScoreUpZ = 1000;
// Added straight to the mana good by rebet when, after clearing the bets, nothing at all is left
// to bet.
constexpr uint32_t kSlotConsolationMana = 5;
// These are the parameters of hideWinGlows' events: "stop" goes to each line's glow and "play" to
// the hide glow.
const std::vector<std::string> kSlotGlowStop{"stop"};
const std::vector<std::string> kSlotGlowHidePlay{"play"};

void playSlotSound(const std::string& name) {
    if (SoundLoader* sounds = mediaSounds()) sounds->playIfEnabled(name);
}

// Cell widgets are named column_row, so column 2 of row 0 is "2_0"; 32 bytes hold any two int
// values.
std::string slotCellName(int32_t column, int32_t row) {
    char name[32];
    std::snprintf(name, sizeof(name), "%d_%d", column, row);
    return name;
}

}  // namespace

// --- Cells and bets ---

void SMCell::refresh() {
    if (!widget) return;
    // The previous icon is removed first, so an empty symbol leaves the cell blank rather than
    // showing an old card.
    if (Widget* old = widget->findChild("element", false)) widget->removeChild(old);
    if (symbol.empty()) return;
    auto* icon = new ElementImage(symbol, "element");
    icon->setDisplayState(kSlotCellDisplayState);
    icon->setOwned(true);
    // The card keeps inside its cell, its caption above the cell's edge.
    const ofRectangle cellBox = widget->getLocalBounds();
    // With the inset of 4, a cell box at 0,0 of 100 by 120 gives the card the box at 4,4 of 92 by
    // 112.
    icon->fitFrameInside(ofRectangle(cellBox.x + kCellInset, cellBox.y + kCellInset, cellBox.width - 2 * kCellInset,
                                     cellBox.height - 2 * kCellInset));
    widget->addChild(icon, 0, true);
}

void SMBet::refresh() {
    if (label) label->setText(false, std::to_string(value));
}

// --- Money ---

Commodity* SMMoney::mana() {
    CommodityManager* goods = shopGoods();
    // A missing manager and a missing good both give null, which manaCount reads as 0.
    return goods ? goods->findCommodity("mana") : nullptr;
}

uint32_t SMMoney::manaCount() const {
    Commodity* good = mana();
    return good ? good->count() : 0u;
}

uint32_t SMMoney::available() const {
    // For example, 50 mana with a pending win of 20 and 30 staked gives 40; 10 mana with 30 staked
    // gives 0 instead of wrapping around.
    const uint32_t total = manaCount() + uint32_t(pendingWin);
    return uint32_t(pendingBets) >= total ? 0u : total - uint32_t(pendingBets);
}

void SMMoney::reset() {
    pendingWin = 0;
    pendingBets = 0;
    // Announces the real balance with operation "s", which sets the counter to it.
    announce(int32_t(manaCount()), "s");
}

void SMMoney::reserve(int32_t) {}

void SMMoney::refund() {
    if (pendingBets != 0) announce(0, "=");
    pendingBets = 0;
}

void SMMoney::commit() {
    if (pendingWin != 0) announce(pendingWin, "+");
    if (pendingBets != 0) announce(pendingBets, "-");
    // A win of 40 on bets of 15 adds 25, and no win on bets of 15 spends 15; equal amounts give 0,
    // which takes the spend branch.
    const int32_t net = pendingWin - pendingBets;
    pendingWin = 0;
    pendingBets = 0;
    Commodity* good = mana();
    if (!good) return;
    if (net >= 1)
        good->add(uint32_t(net), false);
    else
        good->spend(uint32_t(-net));
}

void SMMoney::announce(int32_t money, const char* operation) {
    // The event's parameter is a JSON object holding "money" and "operation".
    JsonDocument change("{}");
    change.addChild("money", JSON_INT).setInt(money);
    change.addChild("operation", JSON_STRING).setString(operation);
    sendEventByName(e_sm_changed_money, this, EventParameter::fromJson(change));
}

// --- The screen ---

SlotMachine::SlotMachine() : m_rules(SMRules::loadShipped()) {
    // Without app services the seed is 0, so the generator is seeded either way.
    AppServices* services = appServices();
    reseedSlotRandom(services ? services->currentTime() : 0);
}

// Removed here as well as in leave, so a screen destroyed while listening stays off the manager's
// list.
SlotMachine::~SlotMachine() { EventManager::instance()->removeListener(this); }

void SlotMachine::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Layout::loadFromXml(basePath, element);
    // Cells are stored row by row at index 3 * row + column, so column 1 of row 2 is index 7.
    // fillField and showScoreUp use the same indexing, with a line being a row; kLines counts both
    // rows and columns.
    if (Widget* field = child("field")) {
        for (int32_t row = 0; row < kLines; ++row)
            for (int32_t column = 0; column < kLines; ++column)
                m_cells[3 * row + column].widget = field->findChild(slotCellName(column, row), true);
    }
    if (Widget* bets = child("bets")) {
        for (int32_t line = 0; line < kLines; ++line) {
            SMBet& bet = m_bets[line];
            bet.widget = bets->findChild("rate_" + std::to_string(line), true);
            // A bet without a widget or a label still keeps its value; refresh then shows nothing.
            bet.label = bet.widget ? dynamic_cast<Label*>(bet.widget->findChild("value", true)) : nullptr;
            bet.refresh();
        }
    }
    m_tutorialArrow = child("tutorial_arrow");
    // The first use loads "slots_log_save.txt".
    SMLog::instance();
}

void SlotMachine::enter() {
    m_shownTutorial = nullptr;
    Layout::enter();
    // -1 reads the stored state, which turns a stored 3 into 1 and a stored 4 into 5.
    setTutorialState(-1);
    m_jackpot = false;
    m_spinning = false;
    // The money is reset before clearBets, so refund finds nothing staked and sends no "="
    // announcement.
    m_money.reset();
    clearBets();
    fillField(false);
    // These listeners are added on each enter and removed on each leave.
    EventManager::instance()->addListener(e_sm_drum_finish, this);
    EventManager::instance()->addListener(e_sm_spin, this);
    setLocked(false);
    if (m_tutorialArrow) m_tutorialArrow->setVisible(false);
}

void SlotMachine::leave() {
    // The field of a rolling spin is already drawn: settle it, so that
    // leaving mid-roll neither skips a loss nor forfeits a win.
    if (m_spinning) {
        logMessage(OF_NOTICE, "slot machine: left while the reels turned; the spin is settled now");
        // Settling here also commits the money, moves the tutorial and rebets, as the reels' stop
        // would.
        applySpinResult();
    }
    // Leaving during the win-table step ends the tutorial.
    if (m_tutorialState == 4) setTutorialState(5);
    EventManager::instance()->removeListener(this);
    Layout::leave();
}

bool SlotMachine::touchDown(const ofPoint& point) {
    if (m_tutorialState == 4) setTutorialState(5);
    // The touch that hides the arrow returns false and never reaches the layout's own touch
    // handling.
    if (m_tutorialArrow && m_tutorialArrow->isVisible()) {
        m_tutorialArrow->setVisible(false);
        return false;
    }
    return Layout::touchDown(point);
}

bool SlotMachine::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    const std::string first = params.empty() ? std::string() : params[0];
    if (name == "bet_clear") {
        clearBets();
        return true;
    }
    if (name == "bet_inc") {
        // A layout that names no line places no bet (and makes no sound).
        if (params.empty()) return true;
        playSlotSound("button_bet");
        // The sound plays even when incBet then refuses the step for lack of mana or for the
        // limit.
        incBet(first);
        return true;
    }
    if (name == "spin") {
        spin();
        return true;
    }
    if (name == "jackpot") {
        m_jackpot = true;
        return true;
    }
    if (name == "layout_move" && (first == "left" || first == "right")) {
        // Moving left only happens when the panel is not already left; moving right always
        // re-sends its event.
        if (first == "right" || !m_panelMovedLeft) moveLayout(first == "left");
        return true;
    }
    if (name == "layout" && first == "back") {
        // "back" first undoes a panel moved left; only otherwise is it handed to the menus.
        if (m_panelMovedLeft) {
            moveLayout(false);
            return true;
        }
        MenuServices* menus = menuServices();
        return menus && menus->handleCommand(name, params);
    }
    return false;
}

void SlotMachine::moveLayout(bool left) {
    m_panelMovedLeft = left;
    sendEventByName(left ? "layout_move_left" : "layout_move_right", this);
}

bool SlotMachine::onEvent(Event* event) {
    if (!event) return false;
    if (event->name == e_sm_spin)
        spin();
    else if (event->name == e_sm_drum_finish)
        applySpinResult();
    // Events are never consumed, so other listeners of the same events still get them.
    return false;
}

void SlotMachine::dialogDidClose(Dialog*, int32_t) {
    if (MenuServices* menus = menuServices()) menus->handleCommand("layout", {"back", "crossfade"});
}

const SMBets SlotMachine::bets() const {
    SMBets values{};
    for (int32_t line = 0; line < kLines; ++line) values[line] = m_bets[line].value;
    return values;
}

bool SlotMachine::hasBets() const {
    for (const SMBet& bet : m_bets)
        if (bet.value > 0) return true;
    return false;
}

void SlotMachine::incBet(const std::string& lineText) {
    const int32_t line = ofToInt(lineText);
    // Line numbers outside 0 to 2 are ignored.
    if (line < 0 || line >= kLines) return;
    SMBet& bet = m_bets[line];
    // A step needs at least 5 mana available and keeps the line at 100 at most: at 95 one more
    // step reaches 100, at 100 it is refused.
    if (m_money.available() < uint32_t(kBetStep) || bet.value + kBetStep > kMaxBet) return;
    bet.value += kBetStep;
    bet.refresh();
    m_money.pendingBets += kBetStep;
    m_money.reserve(kBetStep);
    // In the tutorial, the first bet moves from the bet hint to the spin hint.
    if (m_tutorialState == 1) setTutorialState(2);
}

void SlotMachine::clearBets() {
    for (SMBet& bet : m_bets) {
        bet.value = 0;
        bet.refresh();
    }
    // Clearing during the spin hint goes back to the bet hint; refund then drops every staked bet.
    if (m_tutorialState == 2) setTutorialState(1);
    m_money.refund();
}

void SlotMachine::spin() {
    // A spin without any bet only plays a prompt, and once the tutorial is done it also raises the
    // arrow hint.
    if (!hasBets()) {
        playSlotSound("ui_make_bet_01");
        if (m_tutorialState == 5) showTutorialHint();
        return;
    }
    logMessage(OF_NOTICE, "slot machine: spin with bets %d, %d, %d", m_bets[0].value, m_bets[1].value,
               m_bets[2].value);
    hideWinGlows();
    sendEventByName(e_sm_drum_start, this);
    setLocked(true);
    m_spinning = true;
    if (m_tutorialState == 2) setTutorialState(3);
    // The field is drawn at the start of the roll, which is what lets leave settle a spin before
    // the reels stop.
    fillField(true);
}

void SlotMachine::fillField(bool forSpin) {
    ::fillField(m_field, m_rules, bets(), forSpin, m_tutorialState);
    for (int32_t row = 0; row < kLines; ++row) {
        for (int32_t column = 0; column < kLines; ++column) {
            SMCell& cell = m_cells[3 * row + column];
            // A cell whose symbol is unchanged and already shows its icon is not rebuilt.
            if (cell.symbol == m_field.cell(column, row) && cell.widget &&
                cell.widget->findChild("element", false))
                continue;
            cell.symbol = m_field.cell(column, row);
            cell.refresh();
        }
    }
}

void SlotMachine::applySpinResult() {
    // Cleared before settling, so a later leave does not settle the same spin a second time.
    m_spinning = false;
    const SMSpinOutcome outcome = evaluateSpin(m_rules, m_field, bets());
    ::applySpinResult(outcome, *this, this);
    logMessage(OF_NOTICE, "slot machine: spin settled, won %d, mana %u", outcome.total, m_money.manaCount());
}

void SlotMachine::hideWinGlows() {
    for (int32_t line = 0; line < kLines; ++line)
        sendEventByName(e_sm_win_glow_ + std::to_string(line), this, EventParameter::fromTexts(kSlotGlowStop));
    sendEventByName(e_sm_win_glow_hide, this, EventParameter::fromTexts(kSlotGlowHidePlay));
}

void SlotMachine::setLocked(bool locked) {
    if (auto* lock = dynamic_cast<LockWidget*>(child("lock"))) lock->setLocked(locked);
}

void SlotMachine::rebet() {
    // Each line's bet is staked again in order until one no longer fits. For example, 20 available
    // with bets of 10, 10 and 10 stakes two lines; the third fails, and clearBets then drops all
    // three.
    bool allPlaced = true;
    for (SMBet& bet : m_bets) {
        if (m_money.available() < uint32_t(bet.value)) {
            allPlaced = false;
            break;
        }
        m_money.pendingBets += bet.value;
        if (bet.value != 0) m_money.reserve(bet.value);
    }
    if (allPlaced) return;
    clearBets();
    // If clearing leaves nothing available, 5 mana is added to the good and reset announces the
    // new balance.
    if (m_money.available() == 0) {
        if (Commodity* mana = SMMoney::mana()) mana->add(kSlotConsolationMana, false);
        m_money.reset();
    }
}

void SlotMachine::showScoreUp(int32_t amount, int32_t line) {
    auto* lock = dynamic_cast<LockWidget*>(child("lock"));
    // No popup is made for amounts below 1, a missing lock or a line outside 0 to 2.
    if (amount < 1 || !lock || line < 0 || line >= kLines) return;
    // The popup goes over a randomly chosen one of the line's three cells.
    const int32_t column = rand15() % 3;
    Widget* cell = m_cells[3 * line + column].widget;
    // A layout without the cell has nowhere to show the popup.
    if (!cell) return;
    const ofRectangle bounds = cell->getLocalBounds();
    // The cell's top-left corner is taken into world space and then into the lock's space, because
    // the popup becomes a child of the lock.
    const ofPoint inWorld = transformPoint(ofPoint(bounds.x, bounds.y, 0.0f), cell->getWorldTransform());
    const ofPoint inLock = transformPoint(inWorld, invertTransform(lock->getWorldTransform()));
    auto* popup = new Widget();
    popup->setOwned(true);
    popup->setXmlFile("/slot_machine/score_up.xml");
    popup->setPositionPoint(inLock);
    popup->enter();
    if (auto* value = dynamic_cast<Label*>(popup->findChild("value", true)))
        value->setText(false, "+" + std::to_string(amount));
    lock->addChild(popup, kSlotScoreUpZ, true);
}

void SlotMachine::showTutorialHint() {
    // Nothing happens when the arrow is missing or already showing; its text comes from the
    // arrow's "msg" value.
    if (!m_tutorialArrow || m_tutorialArrow->isVisible()) return;
    if (auto* text = dynamic_cast<Label*>(m_tutorialArrow->findChild("text", true)))
        text->setText(true, m_tutorialArrow->getValue("msg", std::string()));
    m_tutorialArrow->setVisible(true);
}

// States: 1 shows "tutorial_setbet", 2 "tutorial_spin", 3 is a spin in progress, 4 shows
// "tutorial_wintable", and 5 and any other state show nothing; 0 moves on to 1.
void SlotMachine::setTutorialState(int32_t state) {
    Config* config = appConfig();
    if (state == -1) {
        const uint32_t stored = config ? config->getUInt(kSlotTutorialKey) : 0u;
        // A stored 3 restarts at the bet hint, and a stored 4 skips the win table and goes to 5.
        if (stored == 3) {
            setTutorialState(1);
            return;
        }
        if (stored == 4) {
            setTutorialState(5);
            return;
        }
        m_tutorialState = int32_t(stored);
    } else {
        m_tutorialState = state;
        // Each recursive call stores its own state, so the settings end with the last state
        // reached; a 0, for instance, is stored as 1.
        if (config) config->setInt(kSlotTutorialKey, state);
    }
    // The previous step's widget is hidden before the new state shows its own.
    if (m_shownTutorial) m_shownTutorial->setVisible(false);
    m_shownTutorial = nullptr;
    auto show = [this](const char* name) {
        Widget* step = child(name);
        if (step) {
            step->setVisible(true);
            m_shownTutorial = step;
        }
        return step != nullptr;
    };
    switch (m_tutorialState) {
    case 0:
        setTutorialState(1);
        break;
    case 1:
        // Without the betting hint the next step is the spin hint, which
        // sends a player without a bet back here: wait for the bet instead.
        if (!show("tutorial_setbet") && (hasBets() || !child("tutorial_spin"))) setTutorialState(2);
        break;
    case 2:
        // Without a spin hint widget the tutorial jumps to the win table; with one but no bet it
        // goes back to 1.
        if (!child("tutorial_spin"))
            setTutorialState(4);
        else if (hasBets())
            show("tutorial_spin");
        else
            setTutorialState(1);
        break;
    case 4:
        // Without a win table widget the tutorial finishes at 5.
        if (!show("tutorial_wintable")) setTutorialState(5);
        break;
    default:
        break;
    }
}

void SlotMachine::unlockAchievement(const std::string& id) {
    MenuServices* menus = menuServices();
    if (AchievementsMng* achievements = menus ? menus->getAchievementsMng() : nullptr) achievements->unlock(id);
}

std::string SlotMachine::winSound() const { return getValue("sfx_sm_win", std::string()); }
