/*
 * Fills the child label "value" at enter with one line naming the build and the device, read from
 * the device queries.
 */
#include "widgets/ProductID.h"

#include "core/Device.h"
#include "core/DeviceQueries.h"
#include "ui/Label.h"

void ProductID::enter() {
    Widget::enter();
    if (auto* value = dynamic_cast<Label*>(findChild("value", true))) value->setText(false, identityString());
}

std::string ProductID::identityString() {
    Device* device = getDevice();
    // Each field is joined by "/" with "//" after the version; the result is empty when no device
    // exists.
    if (!device) return std::string();
    return device->getVersion() + "//" + getGameTypeName(*device) + "/" + device->getShortGameID() +
           device->getShortGameIDSuffix() + "/" + device->getPlatform() + "/" + device->getStore() + "/" +
           device->getUDID();
}
