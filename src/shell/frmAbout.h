#pragma once
#include <QWidget>

class QLabel;
class QPushButton;

namespace morvane {

// The about box: title, version, a word on this release, and the system's own information.
class frmAbout : public QWidget {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    static QString versionText(); // "版本 5.0.80"
    // Qt, SQLite and operating-system versions, shown in place of an outside tool.
    static QString systemInformation();
    void StartSysInfo();

    QLabel* picIcon;
    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblDescription;
    QLabel* lblDisclaimer;
    QLabel* lblSysInfo;
    QPushButton* cmdOK;
    QPushButton* cmdSysInfo;
};

} // namespace morvane
