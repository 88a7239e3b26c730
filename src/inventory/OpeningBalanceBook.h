#pragma once
#include "common/Outcome.h"

#include "common/TypedNumber.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace morvane {

class Session;

// A row of the opening-balance grid as the window holds it: the stored ID (0 for a row not
// yet saved), the material, the three number cells as typed, and the grid row it stands on
// (from 1; a refusal names it).
struct OpeningRowInput {
    qint64 id = 0;
    QString code;
    QString name;
    QString grade;
    QString priceText;
    QString qtyText;
    QString amountText;
    int row = 0;
};

// A stored opening row with its catalogue columns, for the window's list.
struct OpeningRow {
    qint64 id = 0;
    QString code, name, grade, unit;
    double price = 0, qty = 0, amount = 0;
    bool planned = false; // valued at its planned price
    bool inCatalogue = true;
};

struct OpeningNotes {
    QStringList told;    // what the user is told, in order: rows already there, then a refusal or failure
    bool reload = false; // the window shows the stored rows again
};
// Done may come with rows left out because they were there already; refused or failed wrote nothing.
using OpeningOutcome = Outcome<OpeningNotes>;

// The opening balances of an account set (ZWCSH) and the stock rows that go with them (KC):
// one row per material by moving average, one per material and price by first-in first-out.
// Every operation is one transaction; nothing changes once a month-end close exists.
class OpeningBalanceBook {
public:
    explicit OpeningBalanceBook(Session& session) : session_(session) {}

    static QString lockedMessage() { return QStringLiteral("已经做过业务不允许再做初始化！！！"); }
    static QString emptyMessage() { return QStringLiteral("具体数据不允许为空！"); }
    static QString usedMessage(const QString& name, const QString& grade);

    // How the price, quantity and amount cells read: none negative (the editor takes no minus),
    // an empty cell left to the empty check.
    static NumberField priceField() { return {QStringLiteral("库存单价"), NumberField::Sign::NotNegative, 1e11, false}; }
    static NumberField qtyField() { return {QStringLiteral("库存数量"), NumberField::Sign::NotNegative, 1e11, false}; }
    static NumberField amountField() { return {QStringLiteral("库存金额"), NumberField::Sign::NotNegative, 1e11, false}; }

    bool locked();
    std::vector<OpeningRow> list();
    QVariant total(); // SUM(KCJE), null when there is no row
    qint64 count();

    // Saves new rows top-down; duplicates are reported one by one and the others are saved.
    OpeningOutcome add(const std::vector<OpeningRowInput>& rows);
    // Saves edited rows by their IDs; the stored material of each row never changes.
    OpeningOutcome modify(const std::vector<OpeningRowInput>& rows);
    // Deletes a stored row by its ID, taking its stored figures out of stock.
    OpeningOutcome remove(qint64 id);

private:
    Session& session_;
};

} // namespace morvane
