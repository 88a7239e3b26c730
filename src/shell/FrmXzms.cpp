#include "shell/FrmXzms.h"

#include "common/SettingsFiles.h"
#include "platform/Dialogs.h"
#include "platform/Help.h"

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
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItem(costingMethodText(CostingMovingAverage));
    Combo1->addItem(costingMethodText(CostingFifo));
    Combo1->setCurrentIndex(0);
    Command1[0] = new QPushButton(QStringLiteral("确 定(&Q)"), this);
    Command1[1] = new QPushButton(QStringLiteral("退 出(&X)"), this);
    Command1[0]->setObjectName(QStringLiteral("Command1_0"));
    Command1[1]->setObjectName(QStringLiteral("Command1_1"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1[0]);
    buttons->addWidget(Command1[1]);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("账务处理模式："), this));
    layout->addWidget(Combo1);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(280, 0)));

    connect(Command1[0], &QPushButton::clicked, this, &QDialog::accept);
    connect(Command1[1], &QPushButton::clicked, this, [this] {
        exitChosen_ = true;
        reject();
        Program::quit();
    });
}

int FrmXzms::chosenMode() const { return costingModeFromText(Combo1->currentText()); }

} // namespace morvane
