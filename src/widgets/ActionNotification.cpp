/*
 * Creates the offer keeper, loads both message boxes, and reads the in-app description through the
 * app services and device. enter and leave register and unregister it with the event manager, and
 * onEvent only sets the request flag, which enter clears.
 */
#include "widgets/ActionNotification.h"

#include <string>

#include "core/AppServices.h"
#include "core/Device.h"
#include "core/EventManager.h"
#include "utils/ofLog.h"
#include "ui/YMessageBox.h"
#include "utils/XmlHelpers.h"

namespace {

constexpr char kShowAction[] = "e_show_action";

}  // namespace

void ActionNotification::create(Widget* layout) {
    // The search covers the whole tree, so a second create on the same layout adds nothing.
    if (!layout || layout->findChild(kName, true)) return;
    auto* notification = new ActionNotification();
    notification->setOwned(true);
    layout->addChild(notification, 0, true);
}

ActionNotification::ActionNotification()
    : Widget(kName),
      m_bankBox(std::make_unique<YMessageBox>(kBankLayout)),
      m_shopBox(std::make_unique<YMessageBox>(kShopLayout)) {
    m_bankBox->loadPendingXml();
    m_shopBox->loadPendingXml();
    AppServices* services = appServices();
    Device* device = getDevice();
    // Without services or a device the description stays empty, so enter never listens.
    if (!services || !device) return;
    const std::string path = services->resourcePath(kInAppFile);
    std::string text;
    if (!device->readResource(path, text)) {
        logMessage(OF_NOTICE, "ActionNotification: no in-app description %s, offers stay off", path.c_str());
        return;
    }
    if (!xmlParseText(&m_inApp, text)) {
        logMessage(OF_ERROR, "ActionNotification: in-app description %s does not parse", path.c_str());
        // A half-read document must not switch offers on.
        m_inApp.Clear();
    }
}

ActionNotification::~ActionNotification() {
    // The event manager is checked first, as it can already be gone when widgets are destroyed.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void ActionNotification::enter() {
    Widget::enter();
    m_showRequested = false;
    // An empty or cleared description has no root element, so no listener is added.
    if (m_inApp.RootElement()) EventManager::instance()->addListener(kShowAction, this);
}

void ActionNotification::leave() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    Widget::leave();
}

bool ActionNotification::onEvent(Event* event) {
    if (event && event->name == kShowAction) m_showRequested = true;
    // Returning false lets other listeners receive the same event.
    return false;
}
