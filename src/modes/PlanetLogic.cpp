/*
 * Returns a function-local static, made on first call and kept until exit.
 */
#include "modes/PlanetLogic.h"

PlanetLogic& PlanetLogic::instance() {
    static PlanetLogic logic;
    return logic;
}
