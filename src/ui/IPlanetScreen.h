#pragma once
// The planet screen as the tutorials below the modes see it: whether its
// appear animation has finished. The planet screen implements it.

class IPlanetScreen {
public:
    virtual ~IPlanetScreen() = default;
    virtual bool isAppearFinished() const = 0;
};
