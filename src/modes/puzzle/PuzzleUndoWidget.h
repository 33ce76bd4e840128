#pragma once
// The undo button of the puzzle screens ("PuzzleUndoWidget"): takes the
// puzzle's last reaction back and shows it played backwards on "UndoLayout".
// It shows "undo" while there is something to take back and "undo_d"
// otherwise, each with the undos left in its "count". On the free-to-play
// game types an undo costs one "undo1" good, bought in packs with mana; on
// every other type undo is free and unlimited. While entered it is the
// command handler "undo". Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "core/Command.h"
#include "ui/DialogDelegate.h"
#include "ui/Widget.h"

class Commodity;
class PuzzleGame;

class PuzzleUndoWidget : public Widget, public CommandHandler, public DialogDelegate {
public:
    static constexpr const char* kHandlerName = "undo";

    PuzzleUndoWidget() = default;
    ~PuzzleUndoWidget() override;

    // "price" (a settings key holding the mana per undo; 1 without it),
    // "qty" (undos per purchase, 10), "msg_buy", "msg_no_mana" (text keys).
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void enter() override;
    void leave() override;
    // "undo" undoes or offers undos; "noting_undo" says there is nothing to
    // undo and leaves the command to others.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;

    // Binds the button to a game (null when the current one is no puzzle);
    // the children are looked up under holder.
    void setGame(Widget* holder, PuzzleGame* game);
    // Undos left: the "undo1" goods on the free-to-play types, else 1.
    int32_t undoCount() const;
    void refresh();
    // Takes the last reaction back; false when there is none.
    bool performUndo();
    void offerPurchase();
    void showNothingToUndo();

    uint32_t price() const { return m_price; }
    int32_t quantity() const { return m_quantity; }

private:
    enum : int32_t { kBuyTag = 1, kNoManaTag = 2 };

    // Game types 16, 32 and 48 sell undos.
    static bool undosAreSold();
    void spendUndo();
    void showNoMana();

    Widget* m_holder = this;
    PuzzleGame* m_game = nullptr;
    Commodity* m_undoGood = nullptr;
    uint32_t m_price = 1;
    int32_t m_quantity = 10;
    std::string m_buyText;
    std::string m_noManaText;
};
