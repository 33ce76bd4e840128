/*
 * Registers the shop's types with the object factory. Each offer pairs a name with
 * createFactoryObject for one class, so a catalogue entry or layout element carrying that name is
 * built as that class. The first group names goods and the second names widgets, boxes and bonus
 * handlers. A name offered twice for different classes would depend on how FactoryOffers handles
 * duplicates, which is not shown here.
 */
#include "shop/ShopCreators.h"

#include "shop/AdditionalControll.h"
#include "shop/BonusHandlers.h"
#include "shop/Chest.h"
#include "shop/CommodityDisableRepetitions.h"
#include "shop/CommodityFrame.h"
#include "shop/CommodityHint.h"
#include "shop/CommodityInConfig.h"
#include "shop/CommodityLight.h"
#include "shop/CommoditySpecial.h"
#include "shop/CommodityMana.h"
#include "shop/InappTimer.h"
#include "shop/LayoutShop.h"
#include "shop/MessageBoxFortune.h"
#include "shop/MiniShop.h"
#include "shop/PriceTag.h"
#include "shop/ShopItem.h"
#include "shop/RewardCommodity.h"
#include "shop/StarterKitControl.h"

void offerShopCreators(FactoryOffers& offers) {
    // ShopBonusMessageBox compares goods against these names ("mana", "dotted",
    // "disable_repetitions"), so renaming one here changes how that good is described in reward
    // boxes.
    offers.offer("mana", &createFactoryObject<CommodityMana>);
    offers.offer("hint1", &createFactoryObject<CommodityHint1>);
    offers.offer("hint2", &createFactoryObject<CommodityHint2>);
    offers.offer("hint3", &createFactoryObject<CommodityHint3>);
    offers.offer("dotted", &createFactoryObject<CommodityFrameDotted>);
    offers.offer("gray", &createFactoryObject<CommodityFrameGray>);
    offers.offer("disable_repetitions", &createFactoryObject<CommodityDisableRepetitions>);
    offers.offer("disable_repetitions_frame", &createFactoryObject<CommodityDisableRepetitionsFrame>);
    offers.offer("undo1", &createFactoryObject<CommodityUndo>);
    offers.offer("key", &createFactoryObject<CommodityKey>);
    offers.offer("luck", &createFactoryObject<CommodityLuck>);
    offers.offer("light1", &createFactoryObject<CommodityLight1>);
    offers.offer("light2", &createFactoryObject<CommodityLight2>);
    offers.offer("light3", &createFactoryObject<CommodityLight3>);
    offers.offer("pentagram_power", &createFactoryObject<CommodityPentagramPower>);
    offers.offer("noads_com", &createFactoryObject<CommodityNoAds>);
    offers.offer("bonuspack", &createFactoryObject<CommodityBonuspack>);

    // Layout element names. RewardCommodity and ShopItem read their attributes in loadFromXml once
    // they are built.
    offers.offer("PriceTag", &createFactoryObject<PriceTag>);
    offers.offer("AdditionalControll", &createFactoryObject<AdditionalControll>);
    offers.offer("LayoutShop", &createFactoryObject<LayoutShop>);
    offers.offer("MessageBoxFortune", &createFactoryObject<MessageBoxFortune>);
    // Two names build the same message box class, so layouts may use either one.
    offers.offer("Fortune", &createFactoryObject<MessageBoxFortune>);
    offers.offer("ChestButton", &createFactoryObject<ChestButton>);
    offers.offer("InappTimer", &createFactoryObject<InappTimer>);
    offers.offer("StarterKitTimer", &createFactoryObject<StarterKitTimer>);
    offers.offer("ShowStarterKit", &createFactoryObject<StarterKitControl>);
    offers.offer("ShopItem", &createFactoryObject<ShopItem>);
    // SPentagramItem is a ShopItem with its own description and a downgrade check.
    offers.offer("SPentagramItem", &createFactoryObject<SPentagramItem>);
    offers.offer("bonus_install", &createFactoryObject<BonusHandlerInstalledGame>);
    offers.offer("bonus_subscribe", &createFactoryObject<BonusHandlerSubscribe>);
    offers.offer("MiniShop", &createFactoryObject<MiniShop>);
    offers.offer("RewardCommodity", &createFactoryObject<RewardCommodity>);
}
