#pragma once
#include <QWidget>

class QLabel;
class QTimer;

namespace morvane {

// The start-up screen: name and version, then after one second the account-set chooser.
class FrmQd : public QWidget {
    Q_OBJECT
public:
    explicit FrmQd(QWidget* parent = nullptr);
    static QString versionText(); // "内部版本 5.0.80"

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QTimer* Timer1;

signals:
    void timerFired();
};

} // namespace morvane
