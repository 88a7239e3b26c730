#pragma once
#include "common/Database.h"
#include "support/Fixtures.h"

#include <QStringList>

namespace morvane::test {

// Helpers that write the rows the inventory books read, over an open account set: Base is
// AccountSetTest for the books, SignedOnMainWindowTest for the windows.
template <class Base> class InventoryRows : public Base {
protected:
    using Base::Base;
    Database& db() { return this->session->DbConnection; }

    void material(const QString& code, const QString& name = QStringLiteral("螺纹钢"), bool planned = false,
                  double plannedPrice = 0)
    {
        db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, SFMJ, JJFS, JHDJ) VALUES (?, ?, ?, "
                                 "'Φ12', '吨', 1, ?, ?)"),
                  {code, code.left(1), name, planned ? 1 : 0, plannedPrice});
    }
    qint64 opening(const QString& code, double qty, double amount, double price = -1)
    {
        return db().insert(QStringLiteral("INSERT INTO ZWCSH (CLBH, KCDJ, KCSL, KCJE) VALUES (?, ?, ?, ?)"),
                           {code, price >= 0 ? price : (qty != 0 ? amount / qty : 0), qty, amount});
    }
    qint64 receipt(const QString& code, double qty, double amount, bool posted = true, const QString& date = "2026-12-01",
                   qint64 xtbh = 1, bool reversed = false)
    {
        return db().insert(QStringLiteral("INSERT INTO RKD (XTBH, CLBH, CZRQ, SJDJ, SJSL, SJJE, JZBZ, CZBZ, ZL) VALUES "
                                          "(?, ?, ?, ?, ?, ?, ?, ?, '采购入库')"),
                           {xtbh ? QVariant(xtbh) : QVariant(), code, date, qty != 0 ? amount / qty : 0, qty, amount,
                            posted ? 1 : 0, reversed ? 1 : 0});
    }
    qint64 issueLine(const QString& code, double qty, const QString& date = "2026-12-10", qint64 xtbh = 1)
    {
        return db().insert(QStringLiteral("INSERT INTO LLD (XTBH, CLBH, CZRQ, SJSL, ZL, JZBZ) VALUES (?, ?, ?, ?, '1', 1)"),
                           {xtbh ? QVariant(xtbh) : QVariant(), code, date, qty});
    }
    void stock(const QString& code, double qty, double amount)
    {
        db().exec(QStringLiteral("DELETE FROM KC WHERE CLBH = ?"), {code});
        db().exec(QStringLiteral("INSERT INTO KC (CLBH, KCSL, KCJE) VALUES (?, ?, ?)"), {code, qty, amount});
    }
    std::pair<double, double> kc(const QString& code)
    {
        const auto rows = db().rows(QStringLiteral("SELECT KCSL, KCJE FROM KC WHERE CLBH = ?"), {code});
        return rows.empty() ? std::pair<double, double>{-999, -999}
                            : std::pair<double, double>{rows[0][0].toDouble(), rows[0][1].toDouble()};
    }
    qint64 count(const QString& table)
    {
        return db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toLongLong();
    }
    // The take rows of an issue line as "R<id>:qty/left=amount" or "O<id>:...".
    QStringList takes(qint64 lineId)
    {
        QStringList out;
        for (const Row& r : db().rows(QStringLiteral("SELECT RKID, CSHID, CKSL, SYSL, CKJE FROM XJXCSJB WHERE CKID = ? "
                                                     "ORDER BY ID"),
                                      {lineId}))
            out << QStringLiteral("%1%2:%3/%4=%5")
                       .arg(r[0].isNull() ? QStringLiteral("O") : QStringLiteral("R"))
                       .arg(r[0].isNull() ? r[1].toLongLong() : r[0].toLongLong())
                       .arg(r[2].toDouble())
                       .arg(r[3].toDouble())
                       .arg(r[4].toDouble());
        return out;
    }
    qint64 logRowsFor(const QString& text)
    {
        return db().scalar(QStringLiteral("SELECT count(*) FROM CZRZ WHERE CZXX = ?"), {text}).toLongLong();
    }
    double lineAmount(qint64 lineId)
    {
        return db().scalar(QStringLiteral("SELECT SJJE FROM LLD WHERE ID = ?"), {lineId}).toDouble();
    }
};

using InventoryTest = InventoryRows<AccountSetTest>;

} // namespace morvane::test
