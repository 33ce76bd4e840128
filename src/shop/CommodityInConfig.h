#pragma once
// Goods whose quantity lives in the settings store under two keys: the free
// part under the base key and the bought part under the base key followed by
// "_buy". Nothing is cached, so a settings download or a cloud restore changes
// the quantity at once. The small kinds that add nothing to these rules
// (keys, undos) share this file.

#include <string>

#include "shop/Commodity.h"

class Config;

class CommodityInConfig : public Commodity {
public:
    CommodityInConfig(const std::string& baseKey, const std::string& boughtKey);

    // Base plus bought; stops at 4294967295.
    uint32_t count() override;
    // The part stops at 4294967295. An amount of 0 changes nothing and sends
    // nothing.
    void add(uint32_t amount, bool toBought) override;
    // Spending the whole quantity or more empties both parts. Both parts are
    // written and the change is announced, also for an amount of 0.
    void spend(uint32_t amount) override;
    uint32_t baseCount() override;
    uint32_t boughtCount() override;
    // Stores the value as one part (unsigned decimal text) and announces the
    // change.
    void set(uint32_t value, bool toBought);

    const std::string& baseKey() const { return m_baseKey; }
    const std::string& boughtKey() const { return m_boughtKey; }

protected:
    // The application's settings store; null while there is none, and the
    // good then reads as empty and keeps nothing.
    static Config* config();
    uint32_t read(const std::string& key) const;
    void write(const std::string& key, uint32_t value);
    void announceChange();

private:
    std::string m_baseKey;
    std::string m_boughtKey;
};

// Keys and undos are bought one at a time.
class CommodityKey : public CommodityInConfig {
public:
    CommodityKey() : CommodityInConfig("initgame_params_key", "initgame_params_key_buy") {}
    // Can be bought: progress 1, one a purchase.
    int32_t status(float& progress, int32_t& value) override;
};

class CommodityUndo : public CommodityInConfig {
public:
    CommodityUndo() : CommodityInConfig("initgame_params_undo", "initgame_params_undo_buy") {}
    // Can be bought: progress 1, one a purchase.
    int32_t status(float& progress, int32_t& value) override;
};
