#pragma once
#include <QString>

namespace morvane {

// Number patterns "0" to "0.0000" through which every amount and quantity is rounded.
// Anything else (missing, empty, unknown) counts as "0.00".
QString normalizePattern(const QString& pattern);
bool isValidPattern(const QString& pattern);
int patternDecimals(const QString& pattern);

// Half away from zero on the decimal value the double stands for, read to fifteen significant
// digits (2.675 -> 2.68, 20.97 / 6 -> 3.50, -2.5 -> -3).
double roundDecimals(double value, int decimals);
double roundTo(double value, const QString& pattern);

// The value rounded and written with the pattern's decimals ("2.68", "-3", never "-0.00").
QString formatTo(double value, const QString& pattern);

// A number where no pattern applies: up to fifteen significant digits, no exponent, no trailing
// zeros (3456780 -> "3456780", 12345.13 -> "12345.13", 0.1 + 0.2 -> "0.3", never "-0").
QString plainText(double value);

} // namespace morvane
