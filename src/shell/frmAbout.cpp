/*
 * Builds the about window in code: an icon and enlarged title above the version line, a wrapping
 * description and notice, and a button column for closing and for system details. The
 * system-details label starts hidden and is filled only when its button is pressed, from Qt,
 * SQLite and QSysInfo queries, after which the window grows to fit it. versionText and
 * systemInformation are static, so their text is available without a window.
 */
#include "shell/frmAbout.h"

#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "platform/WorkWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>
#include <sqlite3.h>

namespace morvane {

frmAbout::frmAbout(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    const QString title = Msg::programTitle();
    setWindowTitle(QStringLiteral("关于 ") + title);

    // Each child gets an object name, as lblDescription is given one by hand below.
    picIcon = makeNamed<QLabel>(this, QStringLiteral("picIcon"));
    QPixmap icon(QStringLiteral(":/pictures/app/morvane.png"));
    // A missing resource leaves the label empty instead of setting a null pixmap; a found one is
    // scaled within 48 by 48, keeping its proportions.
    if (!icon.isNull())
        picIcon->setPixmap(icon.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    lblTitle = makeNamed<QLabel>(this, QStringLiteral("lblTitle"), title);
    QFont big = lblTitle->font();
    // The title is six points above the label's default size, and bold.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblTitle->setFont(big);
    lblVersion = makeNamed<QLabel>(this, QStringLiteral("lblVersion"), versionText());
    lblDescription = new QLabel(QStringLiteral("建筑施工企业材料核算系统：同时支持移动加权平均和先进先出两种计价方法，"
                                               "支持实际价格与计划价格核算，适用于各种规模的建筑施工企业。"),
                                this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    lblDisclaimer = makeNamed<QLabel>(this, QStringLiteral("lblDisclaimer"), QStringLiteral("本软件受著作权保护。未经许可，不得复制、传播本软件的全部或部分内容。"));
    lblDisclaimer->setWordWrap(true);
    lblSysInfo = makeNamed<QLabel>(this, QStringLiteral("lblSysInfo"));
    lblSysInfo->setWordWrap(true);
    lblSysInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Stays hidden until StartSysInfo fills it, so the first layout leaves no room for it.
    lblSysInfo->hide();

    cmdOK = makeNamed<QPushButton>(this, QStringLiteral("cmdOK"), QStringLiteral("确定(&O)"));
    cmdSysInfo = makeNamed<QPushButton>(this, QStringLiteral("cmdSysInfo"), QStringLiteral("系统信息(&S)..."));

    auto* head = new QGridLayout;
    head->addWidget(picIcon, 0, 0, 2, 1, Qt::AlignTop);
    head->addWidget(lblTitle, 0, 1);
    head->addWidget(lblVersion, 1, 1);
    head->setColumnStretch(1, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    buttons->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblDisclaimer, 1);
    bottom->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(lblDescription);
    layout->addWidget(lblSysInfo);
    layout->addStretch();
    layout->addLayout(bottom);
    // The starting size is given in twips and converted to pixels by twips().
    resize(twips(5820), twips(3930));

    // The window goes with its frame: closing the window alone leaves an empty frame behind.
    connect(cmdOK, &QPushButton::clicked, this, [this] { closeWorkWindow(this); });
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);
}

QString frmAbout::versionText()
{
    // Built from the build's version macros; major 5, minor 0 and patch 80 give the example in the
    // header.
    return QStringLiteral("版本 %1.%2.%3").arg(MORVANE_VERSION_MAJOR).arg(MORVANE_VERSION_MINOR).arg(MORVANE_VERSION_PATCH);
}

QString frmAbout::systemInformation()
{
    // All five values go in through one multi-argument arg call, so a percent sign inside a
    // version string is never taken for a placeholder.
    return QStringLiteral("Qt %1\nSQLite %2\n%3 (%4, %5)")
        .arg(QString::fromLatin1(qVersion()), QString::fromLatin1(sqlite3_libversion()), QSysInfo::prettyProductName(),
             QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion(), QSysInfo::currentCpuArchitecture());
}

void frmAbout::StartSysInfo()
{
    // The text is computed afresh on each press; a second press only refills the label.
    lblSysInfo->setText(systemInformation());
    lblSysInfo->show();
    // The window keeps one size; it grows once to show the information whole.
    fitFrameToContent(this);
}

} // namespace morvane
