#pragma once
#include "common/Database.h"
#include "results/ResultRow.h"
#include "support/Fixtures.h"

#include <QStringList>

namespace morvane::test {

// Writes the rows the account queries read, over an open account set: Base is AccountSetTest
// for the books, SignedOnMainWindowTest for the windows.
template <class Base> class QueryRows : public Base {
protected:
    using Base::Base;
    Database& db() { return this->session->DbConnection; }

    void category(const QString& code, const QString& parent, const QString& name)
    {
        db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, SFMJ) VALUES (?, ?, ?, 0)"), {code, parent, name});
    }
    void material(const QString& code, const QString& parent, const QString& name, bool planned = false,
                  QVariant plannedPrice = {})
    {
        db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, SFMJ, JJFS, JHDJ) "
                                 "VALUES (?, ?, ?, 'Φ12', '吨', 1, ?, ?)"),
                  {code, parent, name, planned ? 1 : 0, plannedPrice});
    }
    void supplier(const QString& code, const QString& name)
    {
        db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES (?, ?)"), {code, name});
    }
    void unit(const QString& code, const QString& name)
    {
        db().exec(QStringLiteral("INSERT INTO LLDW (BH, MC) VALUES (?, ?)"), {code, name});
    }
    qint64 opening(const QString& code, double price, double qty, QVariant amount)
    {
        return db().insert(QStringLiteral("INSERT INTO ZWCSH (CLBH, KCDJ, KCSL, KCJE) VALUES (?, ?, ?, ?)"),
                           {code, price, qty, amount});
    }
    // A voucher line: kind (ZL), material, date, voucher number, supplier or unit code,
    // quantity, price, amount, paid amount, posted.
    struct Line {
        Line(QString kind, QString code, QString date, QString number, QString party, double qty, double price,
             QVariant amount = {}, QVariant paid = {}, bool posted = true)
            : kind(std::move(kind)), code(std::move(code)), date(std::move(date)), number(std::move(number)),
              party(std::move(party)), qty(qty), price(price), amount(std::move(amount)), paid(std::move(paid)),
              posted(posted)
        {
        }
        QString kind;
        QString code;
        QString date;
        QString number;
        QString party;
        double qty;
        double price;
        QVariant amount;
        QVariant paid;
        bool posted;
    };
    qint64 receipt(const Line& l, QVariant ckid = {})
    {
        return db().insert(QStringLiteral("INSERT INTO RKD (XTBH, YSDJH, GYSBH, CZRQ, ZL, CLBH, SJDJ, SJSL, SJJE, YFJE, "
                                          "JZBZ, CKID) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           {l.number, l.party, l.date, l.kind, l.code, l.price, l.qty, l.amount, l.paid, l.posted ? 1 : 0,
                            ckid});
    }
    qint64 supplierReturn(const Line& l)
    {
        return db().insert(QStringLiteral("INSERT INTO THD (XTBH, THDJH, GYSBH, CZRQ, ZL, CLBH, THDJ, THSL, THJE, JZBZ) "
                                          "VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           {l.number, l.party, l.date, l.kind, l.code, l.price, l.qty, l.amount, l.posted ? 1 : 0});
    }
    qint64 issue(const Line& l, const QString& part = {}, const QString& building = {})
    {
        return db().insert(QStringLiteral("INSERT INTO LLD (XTBH, YSDJH, LLDWBH, CZRQ, SGBW, DH, CLBH, SJDJ, SJSL, SJJE, "
                                          "ZL, JZBZ) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           {l.number, l.party, l.date, part, building, l.code, l.price, l.qty, l.amount, l.kind,
                            l.posted ? 1 : 0});
    }
    qint64 unitReturn(const Line& l)
    {
        return db().insert(QStringLiteral("INSERT INTO TKD (XTBH, THDJH, LLDWBH, CZRQ, CLBH, THDJ, THSL, THJE, ZL, JZBZ) "
                                          "VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           {l.number, l.party, l.date, l.code, l.price, l.qty, l.amount, l.kind, l.posted ? 1 : 0});
    }
    // A take of an issue line from a receipt layer (receiptLayer) or an opening layer.
    qint64 take(qint64 issueLine, const QString& code, bool receiptLayer, qint64 layer, double qty, QVariant value = {})
    {
        return db().insert(QStringLiteral("INSERT INTO XJXCSJB (CLBH, RKID, CSHID, CKID, CKSL, CKJE) VALUES (?, ?, ?, ?, ?, ?)"),
                           {code, receiptLayer ? QVariant(layer) : QVariant(), receiptLayer ? QVariant() : QVariant(layer),
                            issueLine, qty, value});
    }
    void count(const QString& code, const QString& date, double qty, double amount)
    {
        db().exec(QStringLiteral("INSERT INTO PYK (CLBH, RQ, PDDJ, PDSL, PDJE) VALUES (?, ?, 0, ?, ?)"),
                  {code, date, qty, amount});
    }
    void rental(qint64 number, const QString& code, const QString& lessor, const QString& unitCode, const QString& date,
                double qty, double rate, double deposit)
    {
        db().exec(QStringLiteral("INSERT INTO ZLBIAO (DJBH, CLBH, GYSBH, LLDWBH, ZLRQ, ZLSL, DJ, YAJIN, JE) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 999)"),
                  {number, code, lessor, unitCode, date, qty, rate, deposit});
    }
    void rentalReturn(qint64 number, const QString& code, const QString& lessor, const QString& unitCode,
                      const QString& date, double qty, double rate, double amount)
    {
        db().exec(QStringLiteral("INSERT INTO ZLHZ (DJBH, CLBH, GYSBH, LLDWBH, HZRQ, HZSL, DJ, HZJE) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {number, code, lessor, unitCode, date, qty, rate, amount});
    }

    // The catalogue, registers and a few lines of every kind that the tests share: two top
    // categories, each with a category of materials; "0101002" is valued at the planned price 7.
    void seedBook()
    {
        category("01", "0", "钢材");
        category("0101", "01", "螺纹钢类");
        material("0101001", "0101", "螺纹钢");
        material("0101002", "0101", "水泥", true, 7.0);
        material("0199", "01", "直属料"); // directly under a top category
        category("02", "0", "砂石");
        category("0201", "02", "砂类");
        material("0201001", "0201", "中砂");
        supplier("G1", "甲公司");
        supplier("G2", "乙公司");
        unit("D1", "一队");
        unit("D2", "二队");
    }
};

// A row as the tests compare it: the texts and values that matter, in a line.
inline QString shown(const std::optional<double>& v) { return v ? QString::number(*v, 'f', 2) : QStringLiteral("-"); }

inline QString rowSummary(const ResultRow& r)
{
    return QStringList{r.posted, r.voucherNumber, r.kindText, shown(r.plannedPrice), shown(r.actualPrice),
                       shown(r.quantity), shown(r.plannedAmount), shown(r.actualAmount), shown(r.paidAmount)}
        .join(QLatin1Char('|'));
}

inline QString closingSummary(const ResultRow& r)
{
    return QStringList{r.materialName, shown(r.quantity), shown(r.actualAmount), shown(r.paidAmount)}.join(QLatin1Char('|'));
}

} // namespace morvane::test
