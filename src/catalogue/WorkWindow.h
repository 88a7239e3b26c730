#pragma once
// Moved to platform/; this name stays until every caller includes it from there.
#include "platform/WorkWindow.h"
