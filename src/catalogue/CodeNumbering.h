#pragma once
#include <QString>
#include <QStringList>

namespace morvane {

// The parent code of the top-level categories; it is no row's code.
inline const QString RootParentCode = QStringLiteral("0");

// The next code the numbering offers under a parent.
struct CodeProposal {
    enum class Status {
        Proposed,   // code holds the proposal
        ParentFull, // every three-digit child code of the parent is taken
        Kept,       // the code field keeps what it holds
    };
    Status status = Status::Proposed;
    QString code;

    bool isProposed() const { return status == Status::Proposed; }
};

// Whether a code may stand under a parent: at the top a plain whole number ("1", "2", ... "10"),
// below it the parent's code followed by exactly three digits. Reports select a category's
// materials by code prefix, so a code outside its parent would be filed under another category.
enum class CodeFit { Fits, Empty, OutsideParent, NotThreeDigits, NotWholeNumber };
CodeFit codeFit(const QString& code, const QString& parentCode);
// The refusal for a code that does not fit; empty for Fits.
QString codeFitMessage(CodeFit fit, const QString& parentCode);
// "编码前4位必须为上级编号！" for a four-character parent code.
QString prefixMessage(const QString& parentCode);
QString parentFullMessage();

// Category numbering: "1" for the first top-level category, then the highest plain number
// plus one; under a category its code followed by "001", then the next free three digits.
CodeProposal zdbh(const QString& parentCode, const QStringList& childCodes);
// Material numbering, offered by the tree's add commands; the same rule as zdbh.
CodeProposal zdbhcl(const QString& parentCode, const QStringList& childCodes);
// The material dialog's own numbering after a refused code or a saved material: a number typed
// under a parent that has no row yet is kept, anything else gets the next free code.
CodeProposal clbhzd(const QString& parentCode, const QStringList& childCodes, const QString& codeFieldText);

} // namespace morvane
