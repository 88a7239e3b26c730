#include "common/NumberFormat.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace morvane {

namespace {
const std::array<QString, 5> kPatterns = {QStringLiteral("0"), QStringLiteral("0.0"), QStringLiteral("0.00"),
                                          QStringLiteral("0.000"), QStringLiteral("0.0000")};

// The decimal a double stands for: its value to fifteen significant digits, all a double holds
// of a decimal figure. 2.675 (stored as 2.67499999...) and 20.97 / 6 (3.4949999999999997) read
// 2.675 and 3.495, so a half rounds up the way the user reads it.
void decimalParts(double magnitude, std::string& intPart, std::string& fracPart)
{
    char buffer[64];
    auto res = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 14);
    const std::string text(buffer, res.ptr);
    const auto e = text.find('e');
    std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
    const int exponent = std::atoi(text.c_str() + e + 1);
    const int integerDigits = exponent + 1;
    if (integerDigits <= 0) {
        // Filled, not assigned from text: GCC 12 at -O3 warns falsely of an overlapping copy there.
        intPart.assign(1, '0');
        fracPart = std::string(static_cast<size_t>(-integerDigits), '0') + digits;
    } else if (integerDigits >= static_cast<int>(digits.size())) {
        intPart = digits + std::string(static_cast<size_t>(integerDigits) - digits.size(), '0');
        fracPart.clear();
    } else {
        intPart = digits.substr(0, static_cast<size_t>(integerDigits));
        fracPart = digits.substr(static_cast<size_t>(integerDigits));
    }
}

std::string roundedText(double value, int decimals)
{
    std::string intPart;
    std::string fracPart;
    decimalParts(std::fabs(value), intPart, fracPart);
    bool roundUp = fracPart.size() > static_cast<size_t>(decimals) && fracPart[decimals] >= '5';
    fracPart.resize(decimals, '0');
    std::string all = intPart + fracPart;
    if (roundUp) {
        int i = static_cast<int>(all.size()) - 1;
        while (i >= 0) {
            if (all[i] == '9') {
                all[i] = '0';
                --i;
            } else {
                ++all[i];
                break;
            }
        }
        if (i < 0)
            all.insert(all.begin(), '1');
    }
    std::string out = all.substr(0, all.size() - decimals);
    if (decimals > 0) {
        out += '.';
        out.append(all, all.size() - decimals, std::string::npos);
    }
    bool isZero = out.find_first_not_of("0.") == std::string::npos;
    if (value < 0 && !isZero)
        out.insert(out.begin(), '-');
    return out;
}
} // namespace

bool isValidPattern(const QString& pattern)
{
    for (const auto& p : kPatterns)
        if (p == pattern)
            return true;
    return false;
}

QString normalizePattern(const QString& pattern)
{
    const QString trimmed = pattern.trimmed();
    return isValidPattern(trimmed) ? trimmed : QStringLiteral("0.00");
}

int patternDecimals(const QString& pattern)
{
    const QString p = normalizePattern(pattern);
    return p.size() > 1 ? p.size() - 2 : 0;
}

double roundDecimals(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    return std::strtod(roundedText(value, decimals).c_str(), nullptr);
}

double roundTo(double value, const QString& pattern) { return roundDecimals(value, patternDecimals(pattern)); }

QString formatTo(double value, const QString& pattern)
{
    if (!std::isfinite(value))
        return QString::number(value);
    return QString::fromStdString(roundedText(value, patternDecimals(pattern)));
}

QString plainText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == 0)
        return QStringLiteral("0");
    // Fifteen significant digits are all a double holds of a decimal figure: a stored value reads
    // back as it was typed, and a sum such as 0.1 + 0.2 shows 0.3, not its binary remainder.
    const int magnitude = int(std::floor(std::log10(std::fabs(value))));
    const int decimals = std::max(0, 14 - magnitude);
    QString text = QString::fromStdString(roundedText(value, decimals));
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

} // namespace morvane
