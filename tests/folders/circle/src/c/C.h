#pragma once
// Closes the circle a -> b -> c -> a.
#include "a/A.h"
