#pragma once
// A live counter of one good ("CommodityQuantity"): its "value" label shows
// the good's count and follows every change of the goods.
//
//     <CommodityQuantity commodity="hint1"> <Text name="value"/> </CommodityQuantity>

#include <string>

#include "core/EventListener.h"
#include "ui/Widget.h"

class Commodity;
class Label;

class CommodityQuantity : public Widget, public EventListener {
public:
    CommodityQuantity() = default;
    ~CommodityQuantity() override;

    // After the widget's attributes: "commodity", and the "value" label.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void enter() override;
    void leave() override;
    bool onEvent(Event* event) override;
    void refresh();

    Commodity* getCommodity() const { return m_commodity; }

private:
    Commodity* m_commodity = nullptr;
    Label* m_valueLabel = nullptr;
};
