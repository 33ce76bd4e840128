/*
 * Builds, translates and serialises notification records. Every constructor stamps the record with
 * the current app time, and the four-argument one also looks up a dictionary key for the click
 * parameter. text translates the message and each value through the text source and fills the "%s"
 * places. save and load handle the common children, with the subclass hooks saveValues and
 * loadValues writing and reading the Val children first. A click parameter is saved as its layout
 * key when it has one and expanded back through the dictionary on load.
 */
#include "game/NotificationInfo.h"

#include <tinyxml.h>

#include <ctime>

#include "core/AppServices.h"
#include "game/LayoutsDictionary.h"
#include "core/TextSource.h"
#include "utils/Placeholders.h"
#include "utils/XmlHelpers.h"

namespace {

int64_t notificationNow()
{
    return appNow();
}

std::string childText(const TiXmlElement* element, const char* name)
{
    return xmlGetText(element ? element->FirstChildElement(name) : nullptr, "");
}

void addTextChild(TiXmlElement* element, const char* name, const std::string& text)
{
    xmlAddText(xmlAddElement(element, name), text);
}

} // namespace

NotificationInfo::NotificationInfo()
{
    setTime(notificationNow());
}

NotificationInfo::NotificationInfo(const std::string& msg, const std::string& icon) : msg(msg), icon(icon)
{
    setTime(notificationNow());
}

NotificationInfo::NotificationInfo(const std::string& msg, const std::string& icon, const std::string& clickCmd,
                                   const std::string& clickParam)
    : msg(msg), icon(icon), clickCmd(clickCmd), clickParam(clickParam)
{
    setTime(notificationNow());
    // An empty key makes save write clickParam in full.
    layoutKey = layoutsDictionaryReverseLookup(clickParam);
}

std::string NotificationInfo::text() const
{
    const TextSource* localization = textSource();
    // Without a text source no values are filled in, so a record with values shows its raw
    // message.
    if (!localization)
        return msg;
    std::vector<std::string> args = values();
    if (args.empty())
        return localization->getText(msg);
    for (std::string& value : args)
        value = localization->getText(value);
    // The translation is data: its "%s" places are filled, it never drives printf.
    return formatPrintfPlaceholders(localization->getText(msg), args);
}

bool NotificationInfo::save(TiXmlElement* element)
{
    // A null element is a failure here, unlike in LogicElementInfo.
    if (!element)
        return false;
    saveValues(element);
    addTextChild(element, "Msg", msg);
    addTextChild(element, "Icon", icon);
    addTextChild(element, "Shown", shown ? "1" : "0");
    // ClickParam and ClickHandler are written only with a command, so a parameter without a
    // command is not saved.
    if (!clickCmd.empty()) {
        addTextChild(element, "ClickCmd", clickCmd);
        if (!clickParam.empty())
            addTextChild(element, "ClickParam", layoutKey.empty() ? clickParam : layoutKey);
        if (!clickHandler.empty())
            addTextChild(element, "ClickHandler", clickHandler);
    }
    // The file keeps 32-bit times.
    xmlAddIntText(xmlAddElement(element, "Time"), static_cast<int32_t>(static_cast<uint32_t>(getTime())));
    return true;
}

bool NotificationInfo::load(const TiXmlElement* element)
{
    if (!element)
        return false;
    loadValues(element);
    msg = childText(element, "Msg");
    icon = childText(element, "Icon");
    clickCmd = childText(element, "ClickCmd");
    clickHandler = childText(element, "ClickHandler");
    shown = xmlGetTextInt(element->FirstChildElement("Shown"), 0) != 0;
    // Now is narrowed exactly as save narrows times, so a missing Time child gives a stamp in the
    // same range as saved ones.
    int32_t now = static_cast<int32_t>(static_cast<uint32_t>(notificationNow()));
    setTime(static_cast<int64_t>(xmlGetTextInt(element->FirstChildElement("Time"), now)));

    std::string param = childText(element, "ClickParam");
    // When the dictionary knows the saved text, that text was a key: clickParam gets the full
    // value and the key is kept for the next save. Otherwise the text is the parameter itself and
    // no key remains from an earlier load.
    layoutKey.clear();
    clickParam = param;
    if (!param.empty()) {
        std::string value = layoutsDictionaryLookup(param);
        if (!value.empty()) {
            clickParam = value;
            layoutKey = param;
        }
    }
    return true;
}

NotificationInfo2::NotificationInfo2(const std::string& msg, const std::string& value1, const std::string& icon)
    : NotificationInfo(msg, icon), val1(value1)
{
}

void NotificationInfo2::saveValues(TiXmlElement* element) const
{
    // Called by save before the common children, so the Val children come first in the element.
    addTextChild(element, "Val1", val1);
}

void NotificationInfo2::loadValues(const TiXmlElement* element)
{
    val1 = childText(element, "Val1");
}

NotificationInfo3::NotificationInfo3(const std::string& msg, const std::string& value1, const std::string& value2,
                                     const std::string& icon)
    : NotificationInfo(msg, icon), val1(value1), val2(value2)
{
}

void NotificationInfo3::saveValues(TiXmlElement* element) const
{
    addTextChild(element, "Val1", val1);
    addTextChild(element, "Val2", val2);
}

void NotificationInfo3::loadValues(const TiXmlElement* element)
{
    val1 = childText(element, "Val1");
    val2 = childText(element, "Val2");
}

void NotificationInfo4::saveValues(TiXmlElement* element) const
{
    addTextChild(element, "Val1", val1);
    addTextChild(element, "Val2", val2);
    addTextChild(element, "Val3", val3);
}

void NotificationInfo4::loadValues(const TiXmlElement* element)
{
    val1 = childText(element, "Val1");
    val2 = childText(element, "Val2");
    val3 = childText(element, "Val3");
}
