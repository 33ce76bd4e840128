#pragma once
// A target of keyboard or pad navigation: it can say whether it may be
// chosen now, whether it is the chosen one, and be pressed as if tapped.

class Selector {
public:
    virtual ~Selector() = default;
    virtual bool isSelectable() const = 0;
    virtual bool isSelected() const = 0;
    virtual void press() = 0;
};
