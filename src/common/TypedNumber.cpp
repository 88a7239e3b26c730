/*
 * Checks numbers typed into fields. Text is folded from full-width forms and trimmed, then checked
 * in turn for blankness, shape, significant digits, finiteness, magnitude and sign. The first
 * failure becomes a message naming the row and the field. parseLeadingNumber cuts the text down to
 * its leading number and hands that to the same checks.
 */
#include "common/TypedNumber.h"

#include <QRegularExpression>
#include <cmath>

namespace morvane {

namespace {

// Full-width forms typed by a Chinese input method read as their plain counterparts.
QString plainForm(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Only full-width digits, point, minus and plus and the ideographic space are mapped;
        // anything else passes through for the pattern to refuse.
        if (u >= 0xFF10 && u <= 0xFF19)
            out += QChar(u'0' + (u - 0xFF10));
        else if (u == 0xFF0E)
            out += u'.';
        else if (u == 0xFF0D)
            out += u'-';
        else if (u == 0xFF0B)
            out += u'+';
        else if (u == 0x3000)
            out += u' ';
        else
            out += c;
    }
    // Trimming after the mapping also strips ideographic spaces at the ends.
    return out.trimmed();
}

// Digits from the first non-zero one, trailing zeros after the point left out.
int significantDigits(QString number)
{
    if (number.startsWith(u'+') || number.startsWith(u'-'))
        number.remove(0, 1);
    const qsizetype point = number.indexOf(u'.');
    QString fraction = point < 0 ? QString() : number.mid(point + 1);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    // For example, "-0.0120" gives "0" plus "012", and skipping two leading zeros leaves 2 digits;
    // "1200" keeps its trailing zeros and counts 4.
    const QString digits = (point < 0 ? number : number.left(point)) + fraction;
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == u'0')
        ++first;
    return int(digits.size() - first);
}

QString shown(const QString& text)
{
    constexpr int Longest = 24;
    return text.size() > Longest ? text.left(Longest) + QStringLiteral("…") : text;
}

} // namespace

TypedNumber parseLeadingNumber(const QString& text, const NumberField& field, int row)
{
    static const QRegularExpression leading(QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+))"));
    // The match is taken from the folded text, so a full-width figure is matched too; folding it
    // again inside parseTypedNumber changes nothing.
    const QRegularExpressionMatch m = leading.match(plainForm(text));
    return parseTypedNumber(m.hasMatch() ? m.captured(0) : QString(), field, row);
}

TypedNumber parseTypedNumber(const QString& text, const NumberField& field, int row)
{
    TypedNumber r;
    // A row of 0 or below leaves the row part out of the message.
    const QString where = (row >= 1 ? QStringLiteral("第%1行").arg(row) : QString())
                          + QStringLiteral("“%1”").arg(field.name);
    const QString t = plainForm(text);
    if (t.isEmpty()) {
        if (field.required) {
            r.message = where + QStringLiteral("不能为空！");
            return r;
        }
        r.ok = true;
        r.empty = true;
        return r;
    }
    static const QRegularExpression pattern(QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)$)"));
    if (!pattern.match(t).hasMatch()) {
        r.message = where + QStringLiteral("不是有效的数字：%1").arg(shown(text.trimmed()));
        return r;
    }
    if (significantDigits(t) > MaxSignificantDigits) {
        r.message = where + QStringLiteral("的数字位数太多（最多%1位有效数字）：%2").arg(MaxSignificantDigits).arg(shown(t));
        return r;
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
        r.message = where + QStringLiteral("不是有效的数字：%1").arg(shown(t));
        return r;
    }
    // The bound is exclusive: with the default 1e11, 99999999999 passes and 100000000000 is
    // refused.
    if (std::fabs(v) >= field.maximum) {
        r.message = where + QStringLiteral("超出允许的范围（绝对值应小于%1）！").arg(QString::number(field.maximum, 'f', 0));
        return r;
    }
    if (field.sign == NumberField::Sign::NotNegative && v < 0) {
        r.message = where + QStringLiteral("不能为负数！");
        return r;
    }
    // Zero fails Positive, while NotNegative lets 0 and -0 through.
    if (field.sign == NumberField::Sign::Positive && !(v > 0)) {
        r.message = where + QStringLiteral("必须大于零！");
        return r;
    }
    r.ok = true;
    r.value = v == 0 ? 0.0 : v; // "-0" reads as 0
    return r;
}

} // namespace morvane
