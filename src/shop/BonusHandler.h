#pragma once
// What carries out a free bonus of type "custom": made through the object
// factory from the bonus's "class", it tells the bonus list what its row
// shows, does the player's action when the row is pressed, and answers the
// bonus checker whether the bonus has been earned. Handlers are short-lived:
// whoever makes one for a use deletes it when done; a handler being checked
// belongs to its check callback, which deletes it. This base is the handler
// that offers nothing and never confirms.

#include <functional>
#include <memory>
#include <string>

#include "core/FactoryObject.h"

class BonusPack;
class JsonValue;

class BonusHandler : public im::FactoryObject {
public:
    // The answer of a check: the bonus's key, 0 earned, above 0 "not yet",
    // below 0 "refused", an informative text, and the handler itself. It may
    // come on the HTTP worker.
    using CheckCallback =
        std::function<void(const std::string& key, int result, const std::string& text, BonusHandler* handler)>;

    BonusHandler() = default;
    ~BonusHandler() override;
    BonusHandler(const BonusHandler&) = delete;
    BonusHandler& operator=(const BonusHandler&) = delete;

    // The bonus's description (its settings JSON object).
    virtual void init(const JsonValue& description);
    virtual bool isAvailable();
    // The pack granted for the bonus; null when there is none, or when
    // requireText is set and the pack has no text. It stays the handler's.
    virtual BonusPack* reward(bool requireText);
    virtual std::string buttonTextKey();
    virtual std::string descriptionTextKey();
    virtual std::string kindName();
    virtual std::string messageBoxTextKey();
    virtual std::string boxImagePath();
    // The player pressed the bonus's row.
    virtual void activate(const std::string& key);
    // Asks whether the bonus is earned; the answer goes to the callback,
    // which takes the handler. The base answers "refused" at once.
    virtual void check(const std::string& key, CheckCallback callback);

protected:
    std::unique_ptr<BonusPack> m_reward;
};
