#include "shop/BonusPack.h"

#include "shop/Commodity.h"

int32_t BonusPack::amountOf(const std::string& name) const {
    for (const Item& item : items)
        if (item.commodity && item.commodity->name() == name) return item.amount;
    return 0;
}
