#pragma once
#include <QString>

namespace morvane {

// What a field allows of a number the user types: its name for the refusal, its sign and its
// largest magnitude. Every typed number of the program is read through parseTypedNumber.
struct NumberField {
    enum class Sign { Any, NotNegative, Positive };

    QString name;                 // the field's caption, e.g. "数量"
    Sign sign = Sign::NotNegative;
    double maximum = 1e11;        // magnitudes at or above it are refused
    bool required = true;         // an empty text is refused; otherwise it reads as "empty"
};

struct TypedNumber {
    bool ok = false;
    bool empty = false;           // the text was blank and the field lets it be
    double value = 0;
    QString message;              // the refusal, naming the field and the row
};

// At most this many significant digits: a double carries them exactly, so what is stored is what
// was typed.
inline constexpr int MaxSignificantDigits = 15;

// Reads a typed number: blanks around it, full-width digits, point, plus and minus (as an input
// method types them) are accepted; thousands separators, exponents, "inf" and "NaN" are not.
// row >= 1 names the grid row in the refusal ("第3行“数量”…").
TypedNumber parseTypedNumber(const QString& text, const NumberField& field, int row = 0);

// The number a text begins with, read by the field's rules as parseTypedNumber reads a whole
// text: what a grid works its products out from while a cell may still hold a half-typed figure
// ("1.2.3" reads 1.2, "12kg" 12, "3." 3). A text that begins with no number reads as an empty
// one, which the field refuses or lets be.
TypedNumber parseLeadingNumber(const QString& text, const NumberField& field, int row = 0);

} // namespace morvane
