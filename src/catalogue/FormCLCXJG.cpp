/*
 * Builds the material query result window: a ten-column grid, a total label and four buttons. The
 * constructor lays out the controls, wires them and then calls Form_Load, which sets the column
 * headings and empties the rows. Choosing again opens the condition window FormCLXZ through the
 * main window's registry; help shows the query topic; exit closes the window.
 */
#include "catalogue/FormCLCXJG.h"

#include "platform/Buttons.h"
#include "platform/FlexGrid.h"
#include "platform/Help.h"
#include "platform/Twips.h"
#include "platform/WindowRegistry.h"
#include "platform/WorkWindow.h"
#include "shell/MDIFrmMain.h"
#include "shell/Shell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvane {

QStringList FormCLCXJG::headings()
{
    // The order here is the column order of the grid; Form_Load gives each heading one column.
    return {QStringLiteral("操作日期"), QStringLiteral("冲    帐"), QStringLiteral("材料名称"), QStringLiteral("材料规格"),
            QStringLiteral("计量单位"), QStringLiteral("计划单价"), QStringLiteral("单    价"), QStringLiteral("数    量"),
            QStringLiteral("金    额"), QStringLiteral("摘    要")};
}

FormCLCXJG::FormCLCXJG(Shell& shell, QWidget* parent)
    : WorkWindow(QStringLiteral("FormCLCXJG"), QStringLiteral("材料查询数据"), QStringLiteral("条件查询"), parent),
      shell_(shell)
{
    // The grid takes all spare height in the layout and grows with the window through growWith.
    MFG1 = make<FlexGrid>(QStringLiteral("MFG1"));
    Label1 = make<QLabel>(QStringLiteral("Label1"), QStringLiteral("总金额"));
    Label2 = make<QLabel>(QStringLiteral("Label2"));
    // Label2 sits beside the "总金额" caption as the place for the total; the minimum width keeps it
    // from collapsing while empty.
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
    growWith(MFG1);

    connect(Command10, &QPushButton::clicked, this, [this] {
        // With no main window nothing opens; otherwise the registry is given a factory that builds
        // the window through the shell by its name.
        if (MDIFrmMain* main = shell_.mainWindow())
            main->windows().open(QStringLiteral("FormCLXZ"), [this] { return shell_.createWindow(QStringLiteral("FormCLXZ")); });
    });
    connect(Command11, &QPushButton::clicked, this,
            [this] { ShowHelpTopic(this, HelpPartialKey, QStringLiteral("条件查询")); });
    connect(Command4, &QPushButton::clicked, this, &FormCLCXJG::closeWindow);

    // The size is given in twips and converted to pixels by twips.
    placeAtTopLeftOnShow(QSize(twips(9495), twips(6285)));
    Form_Load();
}

void FormCLCXJG::Form_Load()
{
    // Every column gets the same width of 1200, whatever its heading.
    std::vector<GridColumn> columns;
    for (const QString& heading : headings())
        columns.push_back({heading, 1200});
    MFG1->setColumns(columns);
    // Clearing after setting the columns leaves only the heading row.
    MFG1->clearRows();
}

} // namespace morvane
