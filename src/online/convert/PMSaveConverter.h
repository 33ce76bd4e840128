#pragma once
// The edition's own save fix-ups: the first edition's seasonal episodes.
// After a restore the seasonal step is asked for again; once both seasonal
// games exist, "Snow" and "Ice" come into a completed second main episode
// and the seasonal games are unlocked behind a completed first one, once per
// "convert_xmas_ok". Registered as "PellixKavrinSaveConverter".

#include "online/convert/SaveConverterCommon.h"

class PMSaveConverter : public SaveConverterCommon {
public:
    void convert() override;
    void convertExtra() override;
};
