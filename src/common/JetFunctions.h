#pragma once
#include <QString>

namespace morvane {

// The leading number of a text, as the original's Val reads it: blanks, tabs and line feeds
// are dropped anywhere, then an optional sign, digits, a decimal point and an exponent are
// read; "&H" and "&O" prefixes read hexadecimal and octal. No number gives 0.
double jetVal(const QString& text);

} // namespace morvane
