/*
 * Gives inventory tests helpers that write materials, opening balances, receipts and issue lines
 * through LedgerRows, and read back stock, row counts, log rows, take rows and issue-line amounts.
 * All of them work over the session's database connection. Writers return row ids that tests later
 * pass to readers such as takes and lineAmount.
 */
#pragma once
#include "common/Database.h"
#include "support/Fixtures.h"
#include "support/LedgerRows.h"

#include <QStringList>

namespace morvane::test {

// Helpers that write the rows the inventory books read, over an open account set: Base is
// AccountSetTest for the books, SignedOnMainWindowTest for the windows.
template <class Base> class InventoryRows : public Base {
protected:
    using Base::Base;
    Database& db() { return this->session->DbConnection; }

    // Builds a new LedgerRows over the connection on each call, so helpers share only the
    // connection.
    LedgerRows rows() { return LedgerRows(db()); }

    void material(const QString& code, const QString& name = QStringLiteral("螺纹钢"), bool planned = false,
                  double plannedPrice = 0)
    {
        // The parent is the code's first character, so "1001" gets parent "1".
        rows().material({.code = code, .name = name, .parent = code.left(1), .spec = QStringLiteral("Φ12"),
                         .planned = planned, .plannedPrice = plannedPrice});
    }
    qint64 opening(const QString& code, double qty, double amount, double price = -1)
    {
        // A price below zero, such as the default -1, passes no price at all.
        return rows().opening(code, qty, amount, price >= 0 ? std::optional<double>(price) : std::nullopt);
    }
    qint64 receipt(const QString& code, double qty, double amount, bool posted = true, const QString& date = "2026-12-01",
                   qint64 xtbh = 1, bool reversed = false)
    {
        // An xtbh of 0 means the receipt carries no system number.
        return rows().receipt({.material = code, .qty = qty, .amount = amount, .date = date,
                               .systemNumber = xtbh ? std::optional<qint64>(xtbh) : std::nullopt, .posted = posted,
                               .reversed = reversed});
    }
    // An issue line before the allocation prices it: no price or amount yet.
    qint64 issueLine(const QString& code, double qty, const QString& date = "2026-12-10", qint64 xtbh = 1)
    {
        return rows().issue({.material = code, .qty = qty, .date = date, .systemNumber = xtbh, .posted = true});
    }
    void stock(const QString& code, double qty, double amount) { rows().stock(code, qty, amount); }
    std::pair<double, double> kc(const QString& code)
    {
        const auto rows = db().rows(QStringLiteral("SELECT KCSL, KCJE FROM KC WHERE CLBH = ?"), {code});
        // With no KC row for the code, both values are -999, so a missing row differs from zero
        // stock.
        return rows.empty() ? std::pair<double, double>{-999, -999}
                            : std::pair<double, double>{rows[0][0].toDouble(), rows[0][1].toDouble()};
    }
    qint64 count(const QString& table)
    {
        // The table name goes into the SQL text itself, not as a bound value.
        return db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toLongLong();
    }
    // The take rows of an issue line as "R<id>:qty/left=amount" or "O<id>:...".
    QStringList takes(qint64 lineId)
    {
        QStringList out;
        // A null RKID marks a take from an opening row, shown as "O" with its CSHID. Ordering by
        // ID lists the takes in the order they were written.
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
