#pragma once
// The three light goods. They share one active light: "light1" and "light2"
// are sold by the power they lack, "light3" is owned for good; buying one
// kind replaces whatever kind was active. The kind and its power live in the
// settings, so the goods hold nothing but their kind.

#include <cstdint>

#include "shop/Commodity.h"

class CommodityLight : public Commodity {
public:
    static constexpr uint32_t kFullPower = 100;

    // The active kind's power, else 0.
    uint32_t count() override;
    // Makes this kind the active one with its power plus the amount (at most
    // full); toBought means nothing to light.
    void add(uint32_t amount, bool toBought) override;
    // Lowers the stored power; a kind that is not active stores 0.
    void spend(uint32_t amount) override;
    uint32_t baseCount() override { return 0; }
    uint32_t boughtCount() override { return count(); }
    // 3 while light 3 is active, 2 when full, else 0 with the missing power.
    int32_t status(float& progress, int32_t& value) override;

    int kind() const { return m_kind; }

protected:
    explicit CommodityLight(int kind) : m_kind(kind) {}
    uint32_t storedType() const;
    uint32_t storedPower() const;
    void store(uint32_t type, uint32_t power);
    void announceChange();

private:
    int m_kind;
};

class CommodityLight1 : public CommodityLight {
public:
    CommodityLight1() : CommodityLight(1) {}
};

class CommodityLight2 : public CommodityLight {
public:
    CommodityLight2() : CommodityLight(2) {}
};

class CommodityLight3 : public CommodityLight {
public:
    CommodityLight3() : CommodityLight(3) {}

    // Full while active, else nothing.
    uint32_t count() override;
    // Only a whole light 3 can be spent (sold back): light 1 at power 0
    // takes its place. The change is announced in every case.
    void spend(uint32_t amount) override;
    // 0 while it can be bought, 1 when owned (sold back at half).
    int32_t status(float& progress, int32_t& value) override;
    // Makes light 3 the active one at full power.
    virtual void activate();
};
