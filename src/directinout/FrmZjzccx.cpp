/*
 * The direct in-out search conditions window, built on VoucherSearchWindow. The constructor binds
 * the named widgets and links each chooser to its code box, then calls load(). fillLists fills
 * both choosers from DirectInOutBook and starts with nothing chosen. search reads the trimmed code
 * boxes, the material box and the two dates, queries the book, appends what it finds to the list
 * window and closes.
 */
#include "directinout/FrmZjzccx.h"

#include "common/Session.h"
#include "directinout/DirectInOutBook.h"
#include "directinout/FrmZjzcjg.h"
#include "directinout/Register.h"
#include "shell/Shell.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

namespace morvane {

FrmZjzccx::FrmZjzccx(Shell& shell) : VoucherSearchWindow(shell, VoucherSearchKind::directInOut())
{
    Frame1 = dateFrame();
    TextBox1[0] = box<QLineEdit>(QStringLiteral("TextBox1_0"));
    TextBox1[1] = box<QLineEdit>(QStringLiteral("TextBox1_1"));
    ComboBox1 = box<QComboBox>(QStringLiteral("ComboBox1_0"));
    ComboBox2 = box<QComboBox>(QStringLiteral("ComboBox2"));

    // The choosers fill the code boxes; only the code boxes and the dates are conditions.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1, as set by fillLists, empties the supplier code box, so an unchosen
        // supplier sets no condition.
        TextBox1[0]->setText(index >= 0 ? ComboBox1->itemData(index).toString() : QString());
    });
    connect(ComboBox2, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        // The unit chooser follows its text, not its index. Typed text sets a code only when it
        // matches an item exactly; unmatched text leaves the previous code in place.
        const int index = ComboBox2->findText(text);
        if (index >= 0)
            TextBox1[1]->setText(ComboBox2->itemData(index).toString());
    });
    load();
}

void FrmZjzccx::fillLists(const Outcome<QDate>& start)
{
    const auto choices = DirectInOutBook(shell().session()).searchChoices();
    if (!start.done() || !choices.done()) {
        // The start date's message wins when both fail; the choices' message is shown only when
        // the start succeeded.
        report(QStringLiteral("查询条件无法读取："), start.done() ? choices.message : start.message);
        return;
    }
    for (const auto& [name, code] : choices.detail.suppliers)
        ComboBox1->addItem(name, code);
    for (const auto& [name, code] : choices.detail.units)
        ComboBox2->addItem(name, code);
    // Clearing the index and edit text, then both code boxes, leaves every chooser condition empty
    // after filling.
    ComboBox1->setCurrentIndex(-1);
    ComboBox2->setCurrentIndex(-1);
    ComboBox2->setEditText(QString());
    TextBox1[0]->clear();
    TextBox1[1]->clear();
}

void FrmZjzccx::search()
{
    DirectConditions c;
    c.supplierCode = TextBox1[0]->text().trimmed();
    c.unitCode = TextBox1[1]->text().trimmed();
    c.materialCode = TextBox2[0]->text().trimmed();
    c.from = DTPicker1->date();
    c.to = DTPicker2->date();
    const auto found = DirectInOutBook(shell().session()).search(c);
    if (!told(found, QStringLiteral("直进直出单无法查询：")))
        return;
    FrmZjzcjg* list = openFrmZjzcjg(shell());
    // When the list cannot be opened, the results are dropped and the conditions stay open.
    if (!list)
        return;
    // An open list keeps its rows and the vouchers found follow them; one opened afresh starts empty.
    list->addRows(found.detail);
    // This closes only after the rows are in the list.
    closeWindow();
}

} // namespace morvane
