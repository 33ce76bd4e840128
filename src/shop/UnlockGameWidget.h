#pragma once
// Sells a locked quest, puzzle or mini-game for mana, and advertises one when
// the episode commands ask. Not drawn: it listens for "quest_unlock" (a tile
// of a locked game was touched) and "promote_game", and asks through message
// boxes. What a game costs comes from the "price_unlock_*" settings; whether
// it is sold at all, and its texts, from the game's "unlock_params". The game
// flow owns the one instance (made by the creator the application installs).
// Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "ui/DialogDelegate.h"

class Commodity;
class GameFlow;
class JsonDocument;

class UnlockGameWidget : public EventListener, public DialogDelegate {
public:
    enum : int32_t { kOfferTag = 1, kBankTag = 2, kNoManaTag = 3, kAdvertTag = 4 };
    static constexpr uint32_t kDefaultPrice = 50;

    // The candidate settings of a game's price, in the order they are tried:
    // the game with and without the build's kind T, the game's kind K with
    // and without T, the default with and without T.
    static std::vector<std::string> priceKeys(const std::string& game, const std::string& kind,
                                              const std::string& buildType);

    explicit UnlockGameWidget(GameFlow& flow);
    ~UnlockGameWidget() override;

    bool onEvent(Event* event) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;

    // The first price key present decides; 0 or a text that is no number
    // reads as the default, and so does no key at all. An empty name costs 0.
    uint32_t unlockPrice(const std::string& game);
    // The game's "unlock_params"; empty when the games list lacks the game.
    std::string unlockParams(const std::string& game);
    bool isGameUnlocked(const std::string& game);

    void onQuestUnlock(const std::string& game);
    void onPromoteGame(const std::string& game);

    const std::string& gameName() const { return m_gameName; }
    uint32_t price() const { return m_price; }

    // The clock of the advert stamps (seconds); tests set their own.
    void setClock(std::function<int64_t()> clock) { m_clock = std::move(clock); }

private:
    bool sellModeMatches(JsonDocument& description);
    void startUnlock(JsonDocument& description);
    bool buyWithMana();
    void askBank();
    void unlockForMana(const std::string& game);

    GameFlow& m_flow;
    std::string m_gameName;
    uint32_t m_price = 0;
    std::string m_bankMsg;
    bool m_promoShown = false;
    bool m_promoFlow = false;
    bool m_waitingForBank = false;
    const std::string m_bankTextKey = "ENOUGH_MANA";
    const std::string m_buyTextKey = "UNLOCK_PUZZLE_BY_MANA";
    std::function<int64_t()> m_clock;
};
