#pragma once
#include <QString>

// The materials the inventory and posting tests seed: two bought at their price, and P1, which
// the tests that seed it value at its planned price.
namespace {
const QString kA = QStringLiteral("A1");
const QString kB = QStringLiteral("B1");
const QString kP = QStringLiteral("P1");
} // namespace
