#include "issues/FrmLLpdcx.h"

#include "common/Session.h"
#include "issues/FormPDCX.h"
#include "issues/IssueBook.h"
#include "platform/DeferredComboBox.h"
#include "shell/Shell.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

namespace morvane {

FrmLLpdcx::FrmLLpdcx(Shell& shell, int issueKind)
    : VoucherSearchWindow(shell, VoucherSearchKind::issueVouchers()), issueKind_(issueKind == 0 || issueKind == 1 ? 1 : 2)
{
    Frame2 = dateFrame();
    for (int i = 0; i < 4; ++i)
        ComboBox1[i] = box<DeferredComboBox>(QStringLiteral("ComboBox1_%1").arg(i));
    TextBox1 = box<QLineEdit>(QStringLiteral("TextBox1"));

    connect(ComboBox1[0], &QComboBox::currentTextChanged, this, [this](const QString& text) {
        // The code of the unit whose name the box holds; a name typed that is none clears it.
        if (!text.isEmpty())
            ComboBox1[0]->ensureLoaded();
        const int index = ComboBox1[0]->findText(text);
        TextBox1->setText(index >= 0 ? ComboBox1[0]->itemData(index).toString() : QString());
    });
    load();
}

void FrmLLpdcx::fillLists(const Outcome<QDate>& start)
{
    if (!start.done())
        report(QStringLiteral("月结日期无法读取："), start.message);
    setIssueKind(issueKind_);
}

void FrmLLpdcx::setIssueKind(int issueKind)
{
    issueKind_ = issueKind;
    for (DeferredComboBox* box : ComboBox1)
        box->setEditText(QString());
    // The four lists of the kind come in one read, made when the first of them is opened or
    // typed into: on big books the voucher numbers are tens of thousands.
    const auto choices = sharedRead<Outcome<IssueChoices>>([this, kind = issueKind_] {
        auto read = IssueBook(shell().session()).searchChoices(kind);
        if (!read.done())
            report(QStringLiteral("查询条件无法读取："), read.message);
        return read;
    });
    ComboBox1[0]->setItemSource([choices] {
        std::vector<DeferredComboBox::Item> units;
        for (const auto& [name, code] : choices().detail.units)
            units.push_back({name, code});
        return units;
    });
    ComboBox1[1]->setSource([choices] { return choices().detail.sites; });
    ComboBox1[2]->setSource([choices] { return choices().detail.voucherNumbers; });
    ComboBox1[3]->setSource([choices] { return choices().detail.buildings; });
    TextBox1->clear();
}

void FrmLLpdcx::search()
{
    IssueConditions c;
    c.from = DTPicker1->date();
    c.to = DTPicker2->date();
    c.unitCode = TextBox1->text();
    c.voucherNumber = ComboBox1[2]->currentText();
    c.site = ComboBox1[1]->currentText();
    c.building = ComboBox1[3]->currentText();
    c.materialCode = TextBox2[0]->text();
    const auto found = IssueBook(shell().session()).search(issueKind_, c);
    if (found.wasRefused()) {
        showRefusal(found.message);
        return;
    }
    // The list is emptied before a failure is told, so it never shows rows of other conditions.
    FormPDCX* list = FormPDCX::showList(shell(), issueKind_);
    if (!list)
        return;
    list->setRows({});
    if (found.hasFailed()) {
        report(QStringLiteral("出库单无法查询："), found.message);
        return;
    }
    list->setRows(found.detail);
    closeWindow();
}

} // namespace morvane
