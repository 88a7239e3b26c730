#pragma once
#include "directinout/DirectInOutBook.h"
#include "inventory/InventoryFixture.h"

namespace morvane::test {

// A small catalogue, one supplier and one consuming unit, and helpers that write direct in-out
// vouchers through the book: Base is AccountSetTest for the books, SignedOnMainWindowTest for
// the windows.
template <class Base> class DirectRows : public InventoryRows<Base> {
protected:
    using InventoryRows<Base>::InventoryRows;
    using InventoryRows<Base>::db;
    LedgerRows ledger() { return LedgerRows(db()); }

    // A1 plain (planned price 1.5), C3 counted in 根 at 3 to the unit, P4 valued at its planned
    // price 4, T1 in 吨 at 0.001 to the unit, Z0 with a conversion unit but factor 0; each under a
    // parent category named after its first letter.
    void catalogue()
    {
        this->material(QStringLiteral("A1"), QStringLiteral("圆钢"), false, 1.5);
        this->material(QStringLiteral("C3"), QStringLiteral("钢管"));
        this->material(QStringLiteral("P4"), QStringLiteral("水泥"), true, 4);
        this->material(QStringLiteral("T1"), QStringLiteral("钢丝"));
        this->material(QStringLiteral("Z0"), QStringLiteral("砂"));
        const std::pair<const char*, QVariant> factors[] = {{"C3", 3.0}, {"T1", 0.001}, {"Z0", 0.0}};
        for (const auto& [code, factor] : factors)
            db().exec(QStringLiteral("UPDATE CLJBXXB SET HSDW = '副', HSXS = ? WHERE CLBH = ?"),
                      {factor, QString::fromLatin1(code)});
        for (const char* parent : {"A", "C", "P", "T", "Z"})
            db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, CLMC) VALUES (?, ?)"),
                      {QString::fromLatin1(parent), QStringLiteral("类") + QString::fromLatin1(parent)});
        db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G01', '东方建材')"));
        db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G02', '西山石料')"));
        db().exec(QStringLiteral("INSERT INTO LLDW (BH, MC) VALUES ('D01', '一工区')"));
        db().exec(QStringLiteral("INSERT INTO LLDW (BH, MC) VALUES ('D02', '二工区')"));
    }
    void closeOn(const QString& day)
    {
        ledger().close(day);
    }

    static DirectLineInput line(const QString& code, const QString& price, const QString& qty, const QString& amount,
                                const QString& paid = {}, const QString& unit = {})
    {
        DirectLineInput l;
        l.materialCode = code;
        l.priceText = price;
        l.qtyText = qty;
        l.amountText = amount;
        l.paidText = paid;
        l.conversionUnit = unit;
        l.plannedPricing = false;
        l.certificate = QStringLiteral("证") + code;
        return l;
    }
    static DirectVoucherInput voucher(std::vector<DirectLineInput> lines, const QString& date = QStringLiteral("2026-12-10"),
                                      const QString& supplier = QStringLiteral("G01"), const QString& unit = QStringLiteral("D01"))
    {
        DirectVoucherInput v;
        v.header.receiptNumber = QStringLiteral("R-1");
        v.header.issueNumber = QStringLiteral("L-1");
        v.header.invoiceNo = QStringLiteral("FP-1");
        v.header.chequeNo = QStringLiteral("ZP-1");
        v.header.supplierCode = supplier;
        v.header.unitCode = unit;
        v.header.dateText = date;
        v.header.site = QStringLiteral("基础");
        v.header.building = QStringLiteral("3#");
        v.lines = std::move(lines);
        return v;
    }
    DirectInOutBook book() { return DirectInOutBook(*this->session); }
    // Stores a voucher and answers its receipt system number; a refusal fails the test.
    qint64 store(const DirectVoucherInput& v)
    {
        const DirectOutcome saved = book().saveNew(v);
        EXPECT_TRUE(saved.done()) << saved.message.toStdString();
        return saved.detail.receiptSystemNumber;
    }
    QString rows(const QString& sql, const QVariantList& values = {})
    {
        QStringList out;
        for (const Row& r : db().rows(sql, values)) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << (v.isNull() ? QStringLiteral("-") : v.toString());
            out << cells.join(u'|');
        }
        return out.join(u';');
    }
};

} // namespace morvane::test
