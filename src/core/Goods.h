#pragma once
// The player's goods as the code below the shop sees them: counted, added
// and spent by name, and reward bundles registered for later. The shop's
// catalogue implements it; a name that is no good counts nothing and changes
// nothing.

#include <cstdint>
#include <string>

class Goods {
public:
    virtual ~Goods() = default;

    // Whether a good of exactly that name exists.
    virtual bool hasGood(const std::string& name) const = 0;
    virtual uint32_t countGood(const std::string& name) const = 0;
    // toBought: the amount was paid for, so it goes to the bought part.
    virtual void addGood(const std::string& name, uint32_t amount, bool toBought) = 0;
    virtual void spendGood(const std::string& name, uint32_t amount) = 0;
    // Stores a reward bundle read from its JSON text ("name", "items" of
    // "name" and "amount") under its name, in place of an older one.
    virtual void registerBonusPack(const std::string& json) = 0;
};
