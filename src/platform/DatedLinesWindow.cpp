#include "platform/DatedLinesWindow.h"

#include "platform/Buttons.h"
#include "platform/CellEditor.h"
#include "platform/FormParts.h"
#include "platform/Twips.h"

#include <QDateEdit>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace morvane {

DatedLinesWindow::DatedLinesWindow(const QString& objectName, const QString& caption, const QString& helpTopic,
                                   const DatedLinesLayout& layout, const QString& modeCaption)
    : WorkWindow(objectName, caption, helpTopic)
{
    Label1 = make<QLabel>(QStringLiteral("Label1"), layout.title);
    QFont title(QStringLiteral("黑体"));
    title.setPointSizeF(14.25);
    title.setBold(true);
    Label1->setFont(title);
    Label1->setAlignment(Qt::AlignCenter);
    Label2[0] = make<QLabel>(QStringLiteral("Label2_0"), QStringLiteral("操作日期："));
    DTP = makeDateBox(this, QStringLiteral("DTP"));
    QLabel*& project = Label2[layout.projectLabel];
    project = make<QLabel>(QStringLiteral("Label2_%1").arg(layout.projectLabel), QStringLiteral("工程项目："));
    Text1[0] = make<QLineEdit>(QStringLiteral("Text1_0"));
    SelectAllOnFocus::install(Text1[0]);
    Label3 = make<QLabel>(QStringLiteral("Label3"), modeCaption);

    const int columns = int(layout.headers.size());
    MFG = make<QTableWidget>(QStringLiteral("MFG"), 0, columns);
    MFG->setHorizontalHeaderLabels(layout.headers);
    for (int c = 0; c < columns; ++c)
        MFG->setColumnWidth(c, twips(layout.columnWidth));
    MFG->setColumnWidth(layout.remarkColumn, twips(layout.remarkWidth));
    MFG->setColumnHidden(0, true);
    MFG->verticalHeader()->hide();
    MFG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MFG->setSelectionMode(QAbstractItemView::SingleSelection);
    Text2 = new CellEditor(MFG);
    Text2->setObjectName(QStringLiteral("Text2"));
    Command2 = makeNamed<QToolButton>(MFG->viewport(), QStringLiteral("Command2"));
    Command2->setText(QStringLiteral("…"));
    Command2->hide();

    for (int i = 0; i < 8; ++i)
        Command1[i] = makeButton(this, layout.captions.value(i), QStringLiteral("Command1_%1").arg(i));

    auto* header = new QGridLayout;
    header->addWidget(Label1, 0, 0, 1, 4);
    header->addWidget(Label3, 0, 4);
    header->addWidget(Label2[0], 1, 0);
    header->addWidget(DTP, 1, 1);
    header->addWidget(project, 1, 2);
    header->addWidget(Text1[0], 1, 3);
    auto* buttons = new QVBoxLayout;
    for (int i : {0, 1, 2, 3, 4, 7, 6, 5})
        buttons->addWidget(Command1[i]);
    buttons->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(MFG, 1);
    body->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(header);
    outer->addLayout(body, 1);
    growWith(MFG);
    placeInTwips(layout.place.x(), layout.place.y(), layout.place.width(), layout.place.height());
}

void DatedLinesWindow::dismissEditorsOnScroll(int nameColumn)
{
    auto scrolled = [this, nameColumn] {
        Text2->dismiss();
        Command2->hide();
        if (MFG->currentRow() >= 0)
            MFG->setCurrentCell(MFG->currentRow(), nameColumn);
    };
    connect(MFG->verticalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
    connect(MFG->horizontalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
}

} // namespace morvane
