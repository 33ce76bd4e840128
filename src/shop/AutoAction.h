#pragma once
// The timed sale: after a purchase has come back from the store, the next
// plain mana product gets an extra pack of mana ("<store id>_auto") for
// "auto_action_timeout" seconds. Running sales are kept in the player's
// "auto_action.xml" so they survive a restart; their packs are in the goods
// catalogue exactly while they run. The application creates it while
// loading (before the purchase manager), owns it and updates it each frame;
// all of it runs on the main thread, on the application's clock.

#include <cstdint>
#include <string>
#include <vector>

#include "utils/json/JsonDocument.h"

struct StringTriple;

class AutoAction {
public:
    static constexpr const char* kFile = "auto_action.xml";

    // One running sale.
    class ActionData {
    public:
        virtual ~ActionData() = default;
        uint32_t StartTime = 0;
        std::string id;
        std::string infoID;
        // The extra pack as JSON: {"name": id + "_auto", "items": [{"name": "mana", "amount": n}]}.
        std::string Bonus;
    };

    // Reads the action table ("auto_action_info") and the running sales.
    AutoAction();
    virtual ~AutoAction();
    AutoAction(const AutoAction&) = delete;
    AutoAction& operator=(const AutoAction&) = delete;

    // Ends the sales whose window the frame time has left (before the start
    // or after the end); once a frame.
    void update();
    // A purchase of the store id came back from the store: the product the
    // table names for it, or else the next plain mana product, goes on sale.
    void onProductPurchased(const std::string& storeId);
    // The running sale of the store id; null for none or an empty id.
    const ActionData* findAction(const std::string& storeId) const;
    static std::string bonusPackName(const ActionData& action) { return action.id + "_auto"; }
    // "auto_action_enable" read as a number that is not 0.
    bool isEnabled() const;
    const std::vector<ActionData>& actions() const { return m_actions; }

    // The file's text: root "Actions", one "Action" per sale, tab indent.
    static std::string actionsText(const std::vector<ActionData>& actions);
    // The sales of a file's text; false when it is no XML document.
    static bool parseActions(const std::string& text, std::vector<ActionData>& actions);

    // Where the purchase walk stands for an entry: 2 puts it on sale, 1
    // ends the walk, 0 goes on.
    int saleKindFor(const StringTriple& entry) const;
    // The store id the default rule puts on sale after the store id; empty
    // when none.
    std::string nextTargetFor(const std::string& storeId) const;

private:
    void load();
    void save() const;
    void startAction(const std::string& storeId);
    // Fills the action's Bonus from its catalogue pack; false when it cannot.
    bool makeBonus(ActionData& action) const;
    uint32_t timeout() const;

    std::vector<ActionData> m_actions;
    JsonDocument m_table;
};
