/*
 * Registers the widget classes with the factory, each under the layout key that layout files use
 * to build it. Each offer binds a key to createFactoryObject for one class, so an element naming
 * that key is built as that class with its default constructor.
 */
#include "ui/FactoryKeys.h"

#include "widgets/Badge.h"
#include "widgets/BkgImage.h"
#include "widgets/CommodityQuantity.h"
#include "widgets/CommodityWidget.h"
#include "widgets/ConditionCheckerWidget.h"
#include "widgets/DynamicImage.h"
#include "widgets/ElementSlot.h"
#include "widgets/ElementWidget.h"
#include "widgets/FirstVisitBonus.h"
#include "widgets/GameProgressWidget.h"
#include "widgets/GroupImage.h"
#include "widgets/GridWidget.h"
#include "widgets/GroupPortraitWidgetGroups.h"
#include "widgets/ManaWidget.h"
#include "widgets/ProductID.h"
#include "widgets/QuoteWidget.h"
#include "widgets/ScoreWidget.h"
#include "widgets/SynergyWidget.h"
#include "widgets/WidgetArrange.h"

void offerWidgetsCreators(FactoryOffers& offers) {
    offers.offer("ElementWidget", &createFactoryObject<ElementWidget>);
    offers.offer("GroupImage", &createFactoryObject<GroupImage>);
    offers.offer("BkgImage", &createFactoryObject<BkgImage>);
    offers.offer("FirstVisitBonus", &createFactoryObject<FirstVisitBonus>);
    offers.offer("ProductID", &createFactoryObject<ProductID>);
    offers.offer("DynamicImage", &createFactoryObject<DynamicImage>);
    offers.offer("ElementSlot", &createFactoryObject<ElementSlot>);
    offers.offer("Badge", &createFactoryObject<Badge>);
    offers.offer("EpisodeBadge", &createFactoryObject<EpisodeBadge>);
    offers.offer("QuestProgressBadge", &createFactoryObject<QuestProgressBadge>);
    offers.offer("ManaWidget", &createFactoryObject<ManaWidget>);
    offers.offer("ScoreWidget", &createFactoryObject<ScoreWidget>);
    offers.offer("GameProgressWidget", &createFactoryObject<GameProgressWidget>);
    offers.offer("CommodityWidget", &createFactoryObject<CommodityWidget>);
    offers.offer("BonusPackWidget", &createFactoryObject<BonusPackWidget>);
    offers.offer("CommodityQuantity", &createFactoryObject<CommodityQuantity>);
    offers.offer("ConditionCheckerWidget", &createFactoryObject<ConditionCheckerWidget>);
    // Here the key "Grid" builds a GridWidget; the key differs from the class name, as "Quote"
    // does for QuoteWidget below.
    offers.offer("Grid", &createFactoryObject<GridWidget>);
    offers.offer("GroupPortraitWidgetGroups", &createFactoryObject<GroupPortraitWidgetGroups>);
    // The constructors of SynergyWidget and WidgetArrange subscribe to their events, so each
    // object made through these keys listens from the moment the factory creates it.
    offers.offer("SynergyWidget", &createFactoryObject<SynergyWidget>);
    offers.offer("WidgetArrange", &createFactoryObject<WidgetArrange>);
    offers.offer("Quote", &createFactoryObject<QuoteWidget>);
}
