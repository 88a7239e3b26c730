#pragma once
#include "common/CostingMethod.h"
#include "common/DataPaths.h"
#include "common/Database.h"

#include <QStringList>

namespace morvane {

class Clock;

// Who is signed on to which account set. The status bar shows it; everything else reads it
// from here.
struct SignOnRecord {
    QString OperatorName;   // as typed at the login, trimmed
    QString LoginDate;      // "yyyy-MM-dd"
    QString LoginTime;      // "HH:mm:ss"
    QString OperatorNumber; // CZY.BH of the operator whose password was checked
    QString AccountSetName;
    QString AccountSetNumber;

    qint64 operatorId() const { return OperatorNumber.toLongLong(); }
    qint64 accountSetId() const { return AccountSetNumber.toLongLong(); }
};

// The program-wide state: one object made by the program and by each test.
class Session {
public:
    Session(const QString& dataDir, const Clock& clock);

    DataPaths paths;
    const Clock& clock;

    Database RootConnection{QStringLiteral("root")}; // master database
    Database DbConnection{QStringLiteral("set")};    // the open account set

    CostingMethod CostingMode = CostingMovingAverage;
    bool fifo() const { return CostingMode == CostingFifo; }
    QString MoneyFormat = QStringLiteral("0.00");
    QString QtyFormat = QStringLiteral("0.00");
    QStringList VoucherCaptions;

    SignOnRecord signOn;

    bool accountSetOpen() const { return DbConnection.isOpen(); }

    // Reads LSWS, JEXSW and xiaopiao from the data folder.
    void loadFormatsAndCaptions();

    double roundMoney(double value) const;
    double roundQty(double value) const;
};

} // namespace morvane
