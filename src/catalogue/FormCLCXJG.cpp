#include "catalogue/FormCLCXJG.h"

#include "catalogue/WorkWindow.h"
#include "platform/Buttons.h"
#include "platform/FlexGrid.h"
#include "platform/Help.h"
#include "platform/WindowRegistry.h"
#include "shell/MDIFrmMain.h"
#include "shell/Shell.h"
#include "shell/Twips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvane {

QStringList FormCLCXJG::headings()
{
    return {QStringLiteral("操作日期"), QStringLiteral("冲    帐"), QStringLiteral("材料名称"), QStringLiteral("材料规格"),
            QStringLiteral("计量单位"), QStringLiteral("计划单价"), QStringLiteral("单    价"), QStringLiteral("数    量"),
            QStringLiteral("金    额"), QStringLiteral("摘    要")};
}

FormCLCXJG::FormCLCXJG(Shell& shell, QWidget* parent) : QWidget(parent), shell_(shell)
{
    setObjectName(QStringLiteral("FormCLCXJG"));
    setWindowTitle(QStringLiteral("材料查询数据"));
    setHelpKeyword(this, QStringLiteral("条件查询"));

    MFG1 = new FlexGrid(this);
    MFG1->setObjectName(QStringLiteral("MFG1"));
    Label1 = new QLabel(QStringLiteral("总金额"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setMinimumWidth(twips(1800));
    Command10 = makeButton(this, QStringLiteral("选择 (&X)"), QStringLiteral("Command10"));
    Command11 = makeButton(this, QStringLiteral("帮助 (&H)"), QStringLiteral("Command11"));
    Command4 = makeButton(this, QStringLiteral("退出 (&Q)"), QStringLiteral("Command4"));
    Command7 = makeButton(this, QStringLiteral("打印 (&P)"), QStringLiteral("Command7"));
    // Nothing is ever listed here, so there is nothing to print.
    Command7->setEnabled(false);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label1);
    bottom->addWidget(Label2);
    bottom->addStretch();
    for (QPushButton* b : {Command10, Command7, Command11, Command4})
        bottom->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MFG1, 1);
    layout->addLayout(bottom);

    connect(Command10, &QPushButton::clicked, this, [this] {
        if (MDIFrmMain* main = shell_.mainWindow())
            main->windows().open(QStringLiteral("FormCLXZ"), [this] { return shell_.createWindow(QStringLiteral("FormCLXZ")); });
    });
    connect(Command11, &QPushButton::clicked, this,
            [this] { ShowHelpTopic(this, HelpPartialKey, QStringLiteral("条件查询")); });
    connect(Command4, &QPushButton::clicked, this, [this] { closeWorkWindow(this); });

    Form_Load();
}

void FormCLCXJG::Form_Load()
{
    std::vector<GridColumn> columns;
    for (const QString& heading : headings())
        columns.push_back({heading, 1200});
    MFG1->setColumns(columns);
    MFG1->clearRows();
}

void FormCLCXJG::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!placed_) {
        placed_ = true;
        placeAtTopLeft(this, QSize(twips(9495), twips(6285)));
    }
}

} // namespace morvane
