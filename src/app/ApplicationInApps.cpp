/*
 * Takes ownership of the in-app manager and the timed sale, and shows or hides the purchase wait
 * screen, acting only when the current wait screen is or is not of the purchase kind.
 */
#include "app/Application.h"

#include "menus/BuyInAppWaitScreen.h"
#include "shop/AutoAction.h"
#include "shop/InAppManager.h"

void Application::setInAppManager(std::unique_ptr<InAppManager> manager) { m_inAppManager = std::move(manager); }

void Application::setTimedSale(std::unique_ptr<AutoAction> sale) {
    m_timedSale = std::move(sale);
}

void Application::showPurchaseWaitScreen() {
    // A purchase screen that is already up is kept, not stacked.
    if (!dynamic_cast<BuyInAppWaitScreen*>(currentWaitScreen.get()))
        showWaitScreen(std::make_unique<BuyInAppWaitScreen>());
}

void Application::hidePurchaseWaitScreen() {
    // Another kind that has replaced it is not the purchase's to end.
    if (dynamic_cast<BuyInAppWaitScreen*>(currentWaitScreen.get())) hideWaitScreen();
}
