#pragma once
// The slot machine screen ("SlotMachine"): the player bets mana on three
// lines, pulls the lever (or presses "spin") and the reels roll; when they
// stop the field is priced and the mana settled. Bets are reserved as they
// are placed and only settled with the spin's result, so the counter shows
// the mana left to bet while the mana itself changes once per spin. The
// reels, lever and counter are separate widgets that talk to the screen by
// events; the "lock" child is set directly. Made by the screen registry,
// main thread only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "modes/slot/SMField.h"
#include "modes/slot/SMRules.h"
#include "modes/slot/SMSpinResult.h"
#include "ui/DialogDelegate.h"
#include "ui/Layout.h"

class Commodity;
class Label;
class LockWidget;

// One cell of the field as shown: its widget gets an element icon of the
// symbol.
struct SMCell {
    std::string symbol;
    Widget* widget = nullptr;

    // Replaces the cell widget's child "element" with an icon of the symbol
    // (none for an empty symbol).
    void refresh();
};

// The mana bet on one line and where it shows.
struct SMBet {
    int32_t value = 0;
    Widget* widget = nullptr;
    Label* label = nullptr;

    void refresh();
};

// What the spin in progress has taken and won, before it is settled, and
// the announcements that keep the money counter in step ("e_sm_changed_money"
// with "money" and "operation", sent by this record). The counter shows the
// player's mana, the number the shop and the settings hold: a bet is only
// staked on its line (shown there) until the spin settles it, so staking and
// clearing bets leave the counter where it is.
struct SMMoney {
    int32_t pendingWin = 0;
    int32_t pendingBets = 0;

    // The "mana" good of the catalogue; null without one. Looked up at each
    // use: the screen may be made before the catalogue is loaded.
    static Commodity* mana();
    uint32_t manaCount() const;
    // Mana + pending win - pending bets, never below 0.
    uint32_t available() const;
    // Nothing pending; announces "s" with the mana.
    void reset();
    // Stakes the amount; the caller has raised the pending bets. The counter
    // does not move.
    void reserve(int32_t amount);
    // Announces "=" (the clearing sound) when bets were staked; none pending.
    void refund();
    // Announces "+" with a pending win and "-" with the staked bets, then
    // adds or spends win - bets.
    void commit();

private:
    void announce(int32_t money, const char* operation);
};

class SlotMachine : public Layout, public EventListener, public DialogDelegate, private SMSpinHost {
public:
    static constexpr int32_t kBetStep = 5;
    static constexpr int32_t kMaxBet = 100;
    static constexpr int32_t kLines = 3;

    // Reads the rules and re-seeds the outcome generator with the clock.
    SlotMachine();
    ~SlotMachine() override;

    // Finds the cells, the bets and their labels, and the tutorial arrow;
    // loads the log once per process.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // A fresh round: tutorial from the settings, no jackpot, nothing
    // pending, no bets, a new field, listening to the reels and the lever.
    void enter() override;
    // A spin whose reels still turn is settled first.
    void leave() override;
    // Leaves the win table of the tutorial; a touch while the arrow shows
    // only hides it.
    bool touchDown(const ofPoint& point) override;

    // "bet_clear", "bet_inc" <line>, "spin", "jackpot", "layout_move"
    // left|right, "layout" back.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    // "e_sm_spin" spins, "e_sm_drum_finish" settles; never consumed.
    bool onEvent(Event* event) override;
    // A box this screen asked for closed: back to the screen before.
    void dialogDidClose(Dialog* dialog, int32_t tag) override;

    void spin();
    void incBet(const std::string& line);
    void clearBets();
    bool hasBets() const;
    void setLocked(bool locked) override;
    void showScoreUp(int32_t amount, int32_t line) override;
    void hideWinGlows();
    void showTutorialHint();
    // -1 reads the stored state (as entering does); other states are stored.
    void setTutorialState(int32_t state) override;
    int32_t tutorialState() const override { return m_tutorialState; }
    void rebet() override;
    // Prices the field and settles the spin, as the reels' stop does.
    void applySpinResult();

    const SMField& field() const { return m_field; }
    const SMCell& cell(int32_t index) const { return m_cells[index]; }
    const SMBets bets() const;
    const SMMoney& money() const { return m_money; }
    bool jackpotFlag() const override { return m_jackpot; }
    bool panelMovedLeft() const { return m_panelMovedLeft; }
    // Replaces the symbols the reels will stop on (tests script a spin).
    void setField(const SMField& field) { m_field = field; }

private:
    void clearJackpotFlag() override { m_jackpot = false; }
    void unlockAchievement(const std::string& id) override;
    void addPendingWin(int32_t amount) override { m_money.pendingWin += amount; }
    void commitMoney() override { m_money.commit(); }
    std::string winSound() const override;

    void fillField(bool forSpin);
    void moveLayout(bool left);
    Widget* child(const char* name) { return findChild(name, true); }

    SMRules m_rules;
    SMField m_field;
    std::array<SMCell, 9> m_cells;
    std::array<SMBet, kLines> m_bets;
    SMMoney m_money;
    bool m_panelMovedLeft = false;
    Widget* m_tutorialArrow = nullptr;
    bool m_jackpot = false;
    bool m_spinning = false;
    int32_t m_tutorialState = 0;
    Widget* m_shownTutorial = nullptr;
};
