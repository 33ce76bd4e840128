#include "core/FactoryOffers.h"

#include <new>
#include <string>

#include "shop/CommodityInConfig.h"
#include "shop/CommodityMana.h"
#include "shop/PriceTag.h"

namespace {

// The hint goods as plain settings-store goods until their own classes come;
// the recharging rules of the hints build on these keys.
template <int Level>
im::FactoryObject* createHint() {
    static const std::string base = "initgame_params_hint" + std::to_string(Level);
    return new (std::nothrow) CommodityInConfig(base, base + "_buy");
}

} // namespace

void offerShopCreators(FactoryOffers& offers) {
    offers.offer("mana", &createFactoryObject<CommodityMana>);
    offers.offer("hint1", &createHint<1>);
    offers.offer("hint2", &createHint<2>);
    offers.offer("hint3", &createHint<3>);
    offers.offer("undo1", &createFactoryObject<CommodityUndo>);
    offers.offer("key", &createFactoryObject<CommodityKey>);

    offers.offer("PriceTag", &createFactoryObject<PriceTag>);
}
