#pragma once
// The save converter of the seasonal content. This edition ships no seasonal
// episodes, so it has nothing beyond the common conversion.

#include "online/convert/SaveConverterCommon.h"

class PMSaveConverter : public SaveConverterCommon {};
