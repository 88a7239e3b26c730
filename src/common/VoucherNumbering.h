#pragma once
#include <QDate>
#include <QString>

namespace morvane {

class Database;

// The one place that numbers what the books number: highest existing number plus one. A number
// that is stored is taken inside the transaction that stores it, so two windows never save
// under one number. Table and column names are the program's own, never typed text.
qint64 nextNumber(Database& db, const QString& table, const QString& column, qint64 first = 1);

// The dated voucher-number texts ("2024-05-17 - 1001"): today's date, a separator and a counter
// one above the five-character numeric tail of the highest candidate number, compared as text;
// where that number is already stored, the next counter that is free.
struct VoucherNumberRule {
    QString table;               // "RKD"
    QString numberColumn;        // "YSDJH"
    QString dateColumn;          // candidates dated in today's month (any year); empty: every row
    QString separator = QStringLiteral(" - ");
    QString firstSeparator = QStringLiteral(" - "); // before the first counter of all
    qint64 firstCounter = 1001;
};

QString proposeVoucherNumber(Database& db, const VoucherNumberRule& rule, const QDate& today);

// The statements the two run (the month, where the rule has one, is their one bound value; the
// number looked up, for the number in use), for a look at how SQLite reads them: through an
// index, never line by line.
QString nextNumberStatement(const QString& table, const QString& column);
QString voucherNumberStatement(const VoucherNumberRule& rule);
QString numberInUseStatement(const VoucherNumberRule& rule);

} // namespace morvane
