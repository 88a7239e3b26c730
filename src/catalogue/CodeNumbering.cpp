/*
 * Checks a typed code against its parent and proposes the next free code. A top-level code must be
 * a whole number without a leading zero. A code below a parent must be the parent's code followed
 * by three digits. A proposal is the highest fitting child plus one: any number at the top level,
 * and suffixes 001 to 999 below a parent, taking the lowest gap once 999 is used. The three entry
 * points share nextChildCode, and clbhzd keeps the typed text when the parent has no children and
 * the text reads as a number.
 */
#include "catalogue/CodeNumbering.h"

#include <algorithm>
#include <vector>

namespace morvane {

namespace {

bool allDigits(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool isPlainWholeNumber(const QString& code) { return allDigits(code) && code.front() != u'0'; }

constexpr int kLastSuffix = 999;

CodeProposal proposed(const QString& code) { return {CodeProposal::Status::Proposed, code}; }

// The next code among the children of a parent, as the highest well-formed child plus one.
// Codes of other forms (left by earlier data) are passed over rather than extended.
CodeProposal nextChildCode(const QString& parentCode, const QStringList& childCodes)
{
    // For children "1", "7" and "07", the child "07" is skipped for its leading zero, so the
    // highest is 7 and "8" is proposed. With no children the proposal is "1". The 18-digit cap
    // keeps toULongLong from overflowing.
    if (parentCode == RootParentCode) {
        qulonglong highest = 0;
        for (const QString& c : childCodes)
            if (isPlainWholeNumber(c) && c.size() <= 18)
                highest = std::max(highest, c.toULongLong());
        return proposed(QString::number(highest + 1));
    }
    // The vector has indexes 0 to 999. A suffix "000" passes codeFit and marks index 0, which the
    // gap search never looks at.
    std::vector<bool> taken(kLastSuffix + 1, false);
    int highest = 0;
    for (const QString& c : childCodes) {
        if (codeFit(c, parentCode) != CodeFit::Fits)
            continue;
        // codeFit has checked that the last three characters are digits, so the suffix is in
        // 0..999 and indexes taken safely within its size.
        const int suffix = c.right(3).toInt();
        taken[suffix] = true;
        highest = std::max(highest, suffix);
    }
    // For parent "101" with children "101001" and "101003", the highest suffix is 3 and "101004"
    // is proposed. Gap 2 is used only after 999 is taken.
    int next = highest + 1;
    if (next > kLastSuffix) {
        // The top number is used up; a gap left by a deleted code is still free.
        next = 0;
        // The search takes the lowest free suffix, so if "101999" exists and "101002" was deleted,
        // "101002" is proposed.
        for (int s = 1; s <= kLastSuffix; ++s)
            if (!taken[s]) {
                next = s;
                break;
            }
        if (next == 0)
            return {CodeProposal::Status::ParentFull, QString()};
    }
    // The suffix is zero-padded to three digits, so 4 becomes "004".
    return proposed(parentCode + QStringLiteral("%1").arg(next, 3, 10, QLatin1Char('0')));
}

bool isNumber(const QString& text)
{
    bool ok = false;
    // The text is trimmed before parsing, so " 12 " and "1e3" both count as numbers.
    text.trimmed().toDouble(&ok);
    return ok;
}

} // namespace

CodeFit codeFit(const QString& code, const QString& parentCode)
{
    if (code.isEmpty())
        return CodeFit::Empty;
    if (parentCode == RootParentCode)
        return isPlainWholeNumber(code) ? CodeFit::Fits : CodeFit::NotWholeNumber;
    // With parent "101", the code "102001" is OutsideParent and "1010012" is NotThreeDigits.
    if (!code.startsWith(parentCode))
        return CodeFit::OutsideParent;
    const QString suffix = code.mid(parentCode.size());
    return suffix.size() == 3 && allDigits(suffix) ? CodeFit::Fits : CodeFit::NotThreeDigits;
}

QString prefixMessage(const QString& parentCode)
{
    // The message gives the parent code's length as the number of leading characters that must
    // match it, so parent "101" gives 3.
    return QStringLiteral("编码前") + QString::number(parentCode.size()) + QStringLiteral("位必须为上级编号！");
}

QString parentFullMessage() { return QStringLiteral("该类别下的编号已满（999个），不能再增加！"); }

QString codeFitMessage(CodeFit fit, const QString& parentCode)
{
    switch (fit) {
    case CodeFit::Fits: return QString();
    case CodeFit::Empty: return QStringLiteral("编号不允许为空！");
    case CodeFit::OutsideParent: return prefixMessage(parentCode);
    case CodeFit::NotThreeDigits: return QStringLiteral("编码必须为上级编号后加三位数字！");
    case CodeFit::NotWholeNumber: return QStringLiteral("一级类别编码必须为整数！");
    }
    return QString();
}

CodeProposal zdbh(const QString& parentCode, const QStringList& childCodes)
{
    return nextChildCode(parentCode, childCodes);
}

CodeProposal zdbhcl(const QString& parentCode, const QStringList& childCodes)
{
    return nextChildCode(parentCode, childCodes);
}

CodeProposal clbhzd(const QString& parentCode, const QStringList& childCodes, const QString& codeFieldText)
{
    // A kept code is returned exactly as typed, untrimmed and without a codeFit check.
    if (childCodes.isEmpty() && isNumber(codeFieldText))
        return {CodeProposal::Status::Kept, codeFieldText};
    return nextChildCode(parentCode, childCodes);
}

} // namespace morvane
