#pragma once
// The clock moved to common/; this name stays until every caller includes it from there.
#include "common/Clock.h"
