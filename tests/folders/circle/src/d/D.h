#pragma once
// Includes the circle from above; no circle passes through d.
#include "a/A.h"
