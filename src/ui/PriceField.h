#pragma once
// A widget that shows a price: a text shown as it is beside a currency icon.
// A message box fills its "price" child through it and lays it out as a
// widget; the shop's PriceTag is the one the shipped layouts name.

#include <string>

#include "ui/Widget.h"

class PriceField : public Widget {
public:
    // The text is not localised; an empty icon path is the field's default
    // icon. The field is laid out again before it is drawn.
    virtual void showPrice(const std::string& text, const std::string& iconPath) = 0;
};
