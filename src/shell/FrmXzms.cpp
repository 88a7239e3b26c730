/*
 * Lets the user pick a costing method for a new account set from a two-entry list and reports the
 * choice as a CostingMethod. The combo shows the texts from costingMethodText, and chosenMode
 * turns the current text back through costingModeFromText, so the two must agree.
 */
#include "shell/FrmXzms.h"

#include "common/SettingsFiles.h"
#include "platform/Buttons.h"
#include "platform/Help.h"
#include "platform/WorkWindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvane {

FrmXzms::FrmXzms(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmXzms"));
    setWindowTitle(QStringLiteral("请选择账务处理模式"));
    setHelpKeyword(this, QStringLiteral("软件环境"));
    Combo1 = makeNamed<QComboBox>(this, QStringLiteral("Combo1"));
    Combo1->addItem(costingMethodText(CostingMovingAverage));
    Combo1->addItem(costingMethodText(CostingFifo));
    // Moving average, the first entry, is preselected.
    Combo1->setCurrentIndex(0);
    Command1[0] = makeButton(this, QStringLiteral("确 定(&Q)"), QStringLiteral("Command1_0"));
    Command1[1] = makeButton(this, QStringLiteral("退 出(&X)"), QStringLiteral("Command1_1"));
    Command1[0]->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("账务处理模式："), this));
    layout->addWidget(Combo1);
    layout->addLayout(buttonRow({Command1[0], Command1[1]}));
    setFixedSize(sizeHint().expandedTo(QSize(280, 0)));

    connect(Command1[0], &QPushButton::clicked, this, &QDialog::accept);
    // Offered while a set is being created: leaving it abandons that creation only.
    connect(Command1[1], &QPushButton::clicked, this, &QDialog::reject);
}

// It reads the text rather than the index, so the order of the entries does not matter here.
CostingMethod FrmXzms::chosenMode() const { return costingModeFromText(Combo1->currentText()); }

} // namespace morvane
