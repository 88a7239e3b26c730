#include "support/Fixtures.h"

TEST(Placeholder, Builds) { SUCCEED(); }
