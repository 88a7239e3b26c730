/*
 * Builds the condition window that searches either posted issue vouchers or unit returns, as
 * chosen by the flag given at construction. The constructor finds the four lookup boxes and the
 * unit-name box, ties edits of the unit code to a name lookup, and calls load(). fillLists gives
 * each box a source drawn from one shared read of the search choices. search() gathers the
 * conditions, runs the matching query, hands the rows to the list window of the same issue kind
 * and closes this window.
 */
#include "issues/UnitReturnSearch.h"

#include "common/Database.h"
#include "common/Session.h"
#include "issues/UnitReturnBook.h"
#include "issues/UnitReturnLists.h"
#include "platform/DeferredComboBox.h"
#include "shell/Shell.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

namespace morvane {

// An issue kind of 0 is taken as 1; any other value is kept as given.
UnitReturnSearch::UnitReturnSearch(Shell& shell, bool issues, int issueKind)
    : VoucherSearchWindow(shell, issues ? VoucherSearchKind::postedIssues() : VoucherSearchKind::unitReturns()),
      issues_(issues), kind_(issueKind ? issueKind : 1)
{
    Frame2 = dateFrame();
    for (int i = 0; i < 4; ++i)
        ComboBox1[i] = box<DeferredComboBox>(QStringLiteral("ComboBox1_%1").arg(i));
    TextBox1 = box<QLineEdit>(QStringLiteral("TextBox1"));
    connect(ComboBox1[0], &QComboBox::editTextChanged, this, &UnitReturnSearch::showUnitName);
    load();
}

void UnitReturnSearch::fillLists(const Outcome<QDate>&)
{
    // A start that cannot be read leaves the first of the month without a word. The lists come
    // in one read, made when the first of them is opened or typed into: on big books the
    // voucher numbers are tens of thousands.
    const auto choices = sharedRead<Outcome<SearchChoices>>([this, issues = issues_] {
        UnitReturnBook book(shell().session());
        auto read = issues ? book.issueSearchChoices() : book.returnSearchChoices();
        if (!read.done())
            report(QStringLiteral("查询条件无法读取："), read.message);
        return read;
    });
    const std::pair<int, QStringList SearchChoices::*> lists[] = {{0, &SearchChoices::unitCodes},
                                                                  {1, &SearchChoices::sites},
                                                                  {2, &SearchChoices::voucherNumbers},
                                                                  {3, &SearchChoices::buildings}};
    for (const auto& [i, list] : lists) {
        // The text is emptied before the new source is set, so no choice from an earlier filling
        // stays shown.
        ComboBox1[i]->setEditText(QString());
        // Each source picks its own member of the shared result through the member pointer paired
        // with the box index.
        ComboBox1[i]->setSource([choices, list = list] { return choices().detail.*list; });
    }
}

void UnitReturnSearch::showUnitName()
{
    std::optional<QString> name;
    try {
        name = UnitReturnBook(shell().session()).unitName(ComboBox1[0]->currentText());
    } catch (const DbError&) {
        name.reset(); // an unreadable unit counts as none
    }
    // A unit that is not found or cannot be read empties the name box, and search() then treats
    // the unit code as no condition.
    TextBox1->setText(name.value_or(QString()));
}

void UnitReturnSearch::search()
{
    UnitReturnBook book(shell().session());
    // The unit counts only while its code names a unit.
    const QString unit = TextBox1->text().isEmpty() ? QString() : ComboBox1[0]->currentText();
    const QDate from = DTPicker1->date(), to = DTPicker2->date();
    if (issues_) {
        // Issue searches use the part, voucher number and building boxes; return searches below
        // use only the voucher number box.
        const auto found = book.searchIssues({kind_, unit, ComboBox1[1]->currentText(), ComboBox1[2]->currentText(),
                                              ComboBox1[3]->currentText(), TextBox2[0]->text(), from, to});
        // When told() returns false, the window stays open with its conditions and no list is
        // filled.
        if (!told(found, QStringLiteral("出库单无法查询：")))
            return;
        // If showFor gives no list, the rows are dropped, but the window still closes below.
        if (FrmCkdcx* list = FrmCkdcx::showFor(shell(), kind_))
            list->setRows(found.detail);
    } else {
        const auto found = book.searchReturns({kind_, unit, ComboBox1[2]->currentText(), TextBox2[0]->text(), from, to});
        if (!told(found, QStringLiteral("退货单无法查询：")))
            return;
        if (FrmCktkcx* list = FrmCktkcx::showFor(shell(), kind_))
            list->setRows(found.detail);
    }
    closeWindow();
}

} // namespace morvane
