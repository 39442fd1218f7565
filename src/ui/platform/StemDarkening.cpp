#include "StemDarkening.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

// Qt's own FreeType instance, the one its font engines read the property
// from; Qt exports it for its platform plugins.
FT_Library qt_getFreetype(); // NOLINT(readability-identifier-naming)

bool TurnOffStemDarkening() {
    const FT_Bool noDarkening = 1;
    return FT_Property_Set(qt_getFreetype(), "cff", "no-stem-darkening", &noDarkening) == 0;
}
