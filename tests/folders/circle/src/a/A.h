#pragma once
// Includes b, which includes c, which includes this folder again.
#include "b/B.h"
