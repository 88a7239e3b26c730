#include "reports/LedgerBook.h"

#include "common/CategoryScope.h"
#include "common/Database.h"
#include "common/Session.h"
#include "ledger/VoucherTables.h"
#include "output/ReportExportBook.h"
#include "output/TemplateRestore.h"
#include "platform/Workbook.h"
#include "reports/LedgerLayout.h"
#include "reports/ReportBuild.h"

#include <QDir>
#include <QHash>
#include <QSqlQuery>

namespace morvane {

namespace {

// The materials of the scope, as a condition on the catalogue row M.
QString scopeCondition(const LedgerScope& scope, QVariantList* values)
{
    if (!scope.material.isEmpty()) {
        values->push_back(scope.material);
        return QStringLiteral(" AND M.CLBH = ?");
    }
    if (!scope.sub.isEmpty()) {
        values->push_back(scope.sub);
        return QStringLiteral(" AND ") +
               underCategory(QStringLiteral("M.CLBH"), CategoryLevel::Second, QStringLiteral("?"));
    }
    if (!scope.top.isEmpty()) {
        values->push_back(scope.top);
        return QStringLiteral(" AND ") +
               underCategory(QStringLiteral("M.CLBH"), CategoryLevel::Top, QStringLiteral("?"));
    }
    return {};
}

// Every movement of the window, posted or not, lists its material; so does an opening balance.
QString materialList(const QString& condition)
{
    return QStringLiteral(
               "SELECT M.CLBH, M.CLMC, M.CLGG, M.JZDW, %2, M.JHDJ FROM CLJBXXB AS M WHERE M.CLBH IN ("
               "SELECT CLBH FROM RKD WHERE CZRQ > :start AND CZRQ <= :end "
               "UNION SELECT CLBH FROM THD WHERE CZRQ > :start AND CZRQ <= :end "
               "UNION SELECT CLBH FROM LLD WHERE CZRQ > :start AND CZRQ <= :end "
               "UNION SELECT CLBH FROM TKD WHERE CZRQ > :start AND CZRQ <= :end "
               "UNION SELECT CLBH FROM ZWCSH)%1 ORDER BY M.CLBH")
        .arg(condition, ledger::isPlanned(QStringLiteral("M")));
}

// The posted lines of the window for the scope's materials, in the ledger's order. Lines whose
// supplier or unit has no register row (stock-count rows) drop out with the inner joins.
QString movementLines(bool fifo, const QString& condition)
{
    const QString issues =
        fifo ? QStringLiteral(
                   "SELECT L.CLBH, L.CZRQ, L.YSDJH AS DJH, 1 AS SIDE, L.ZL AS KIND, U.MC, X.CKSL AS SL, "
                   "COALESCE(Z.KCDJ, R2.SJDJ) AS DJ, %2 AS JE, "
                   "3 AS RANK, L.ID AS LID, X.ID AS TID "
                   "FROM ((XJXCSJB AS X INNER JOIN LLD AS L ON X.CKID = L.ID AND X.CLBH = L.CLBH) "
                   "INNER JOIN LLDW AS U ON L.LLDWBH = U.BH) "
                   "LEFT JOIN ZWCSH AS Z ON Z.ID = X.CSHID LEFT JOIN RKD AS R2 ON R2.ID = X.RKID "
                   "WHERE %1 AND L.CZRQ > :start AND L.CZRQ <= :end")
                   .arg(ledger::posted(QStringLiteral("L")), reportsql::takeValue(QStringLiteral("COALESCE(Z.KCDJ, R2.SJDJ)")))
             : QStringLiteral(
                   "SELECT L.CLBH, L.CZRQ, L.YSDJH AS DJH, 1 AS SIDE, L.ZL AS KIND, U.MC, L.SJSL AS SL, L.SJDJ AS DJ, "
                   "L.SJJE AS JE, 3 AS RANK, L.ID AS LID, 0 AS TID "
                   "FROM LLD AS L INNER JOIN LLDW AS U ON L.LLDWBH = U.BH "
                   "WHERE %1 AND L.CZRQ > :start AND L.CZRQ <= :end")
                   .arg(ledger::posted(QStringLiteral("L")));
    const QString receipts = QStringLiteral(
        "SELECT R.CLBH, R.CZRQ, R.YSDJH, 0, R.ZL, G.MC, R.SJSL, R.SJDJ, R.SJJE, 1, R.ID, 0 "
        "FROM RKD AS R INNER JOIN GYS AS G ON R.GYSBH = G.BH WHERE %1 AND R.CZRQ > :start AND R.CZRQ <= :end")
        .arg(ledger::posted(QStringLiteral("R")));
    const QString returns = QStringLiteral(
        "SELECT T.CLBH, T.CZRQ, T.THDJH, 0, T.ZL, G.MC, -T.THSL, T.THDJ, -T.THJE, 2, T.ID, 0 "
        "FROM THD AS T INNER JOIN GYS AS G ON T.GYSBH = G.BH WHERE %1 AND T.CZRQ > :start AND T.CZRQ <= :end")
        .arg(ledger::posted(QStringLiteral("T")));
    const QString unitReturns = QStringLiteral(
        "SELECT K.CLBH, K.CZRQ, K.THDJH, 1, K.ZL, U.MC, -K.THSL, K.THDJ, -K.THJE, 4, K.ID, 0 "
        "FROM TKD AS K INNER JOIN LLDW AS U ON K.LLDWBH = U.BH WHERE %1 AND K.CZRQ > :start AND K.CZRQ <= :end")
        .arg(ledger::posted(QStringLiteral("K")));
    QString where;
    if (!condition.isEmpty())
        where = QStringLiteral(" WHERE Q.CLBH IN (SELECT M.CLBH FROM CLJBXXB AS M WHERE 1 = 1%1)").arg(condition);
    // The issues come first so that their column names name the union's columns.
    return QStringLiteral("SELECT Q.CLBH, Q.CZRQ, Q.DJH, Q.SIDE, Q.KIND, Q.MC, Q.SL, Q.DJ, Q.JE FROM (%1 UNION ALL %2 "
                          "UNION ALL %3 UNION ALL %4) AS Q%5 ORDER BY Q.CLBH, Q.CZRQ, Q.RANK, Q.LID, Q.TID")
        .arg(issues, receipts, returns, unitReturns, where);
}

// Runs a statement whose dates are written ":start" and ":end" and whose scope condition holds
// one "?": every one becomes a positional value, in the order they stand.
QSqlQuery run(Database& db, QString sql, const QString& start, const QString& end, const QVariantList& scope)
{
    QVariantList values;
    for (qsizetype at = 0;;) {
        const qsizetype named = sql.indexOf(QLatin1Char(':'), at);
        const qsizetype mark = sql.indexOf(QLatin1Char('?'), at);
        if (named < 0 && mark < 0)
            break;
        if (mark >= 0 && (named < 0 || mark < named)) {
            values += scope;
            at = mark + 1;
            continue;
        }
        const bool isStart = sql.mid(named, 6) == QStringLiteral(":start");
        sql.replace(named, isStart ? 6 : 4, QStringLiteral("?"));
        values.push_back(isStart ? start : end);
        at = named + 1;
    }
    return db.exec(sql, values);
}

QString kindText(const QString& kind, bool issueSide)
{
    if (!issueSide)
        return kind;
    return kind.trimmed() == QStringLiteral("2") ? QStringLiteral("调拨出库") : QStringLiteral("领料出库");
}

} // namespace

Outcome<std::vector<LedgerMaterial>> LedgerBook::read(const LedgerScope& scope, const QString& closeDate,
                                                       const QString& end)
{
    using Result = Outcome<std::vector<LedgerMaterial>>;
    return guarded<std::vector<LedgerMaterial>>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db, Transaction::Deferred); // one consistent reading
        QVariantList scopeValues;
        const QString condition = scopeCondition(scope, &scopeValues);

        std::vector<LedgerMaterial> out;
        QHash<QString, size_t> index;
        {
            QSqlQuery q = run(db, materialList(condition), closeDate, end, scopeValues);
            while (q.next()) {
                LedgerMaterial m;
                m.code = q.value(0).toString();
                m.name = q.value(1).toString();
                m.grade = q.value(2).toString();
                m.unit = q.value(3).toString();
                m.planned = q.value(4).toInt() != 0;
                m.plannedPrice = q.value(5).toDouble();
                index.insert(m.code, out.size());
                out.push_back(std::move(m));
            }
        }
        {
            // The stock at the close; the first row of a material counts.
            QSqlQuery q = db.exec(QStringLiteral("SELECT K.CLBH, K.JCSL, K.JCJE FROM YJKCB AS K INNER JOIN YJSJB AS S "
                                                 "ON K.YJID = S.YJID WHERE S.YJSJ = ? ORDER BY K.CLBH DESC, S.YJID DESC"),
                                  {closeDate});
            while (q.next()) {
                const auto it = index.constFind(q.value(0).toString());
                if (it == index.constEnd())
                    continue;
                out[*it].openQty = q.value(1).toDouble();
                out[*it].openAmount = q.value(2).toDouble();
            }
        }
        {
            QSqlQuery q = run(db, movementLines(session_.fifo(), condition), closeDate, end, scopeValues);
            while (q.next()) {
                const auto it = index.constFind(q.value(0).toString());
                if (it == index.constEnd())
                    continue;
                LedgerMaterial& m = out[*it];
                LedgerLine l;
                l.date = q.value(1).toString();
                l.voucher = q.value(2).toString();
                l.issueSide = q.value(3).toInt() != 0;
                l.summary = kindText(q.value(4).toString(), l.issueSide) + q.value(5).toString();
                l.qty = q.value(6).toDouble();
                l.price = ledger::priceOf(m.planned, m.plannedPrice, q.value(7).toDouble());
                l.amount = ledger::valueOf(m.planned, m.plannedPrice, l.qty, q.value(8).toDouble());
                m.lines.push_back(std::move(l));
            }
        }
        tx.commit();
        return Result::success({}, std::move(out));
    });
}

Outcome<QString> LedgerBook::write(const LedgerScope& scope, const QString& closeDate, const QString& end)
{
    using Result = Outcome<QString>;
    const QString root = session_.paths.root();
    if (const Outcome<> restored = RestoreReportTemplate(root, key()); !restored.done())
        return Result::failed(restored.message);
    const auto ledger = read(scope, closeDate, end);
    if (!ledger.done())
        return Result::failed(ledger.message);

    QString error;
    std::unique_ptr<Workbook> book = Workbook::open(QDir(root).filePath(key() + QStringLiteral(".xlsx")), &error);
    Worksheet* sheet = book ? book->sheet(sheetName(), &error) : nullptr;
    if (!sheet)
        return Result::failed(error.isEmpty() ? QStringLiteral("工作表 %1 不存在").arg(sheetName()) : error);
    const LedgerSheet laid = layOutLedger(ledger.detail);
    const CellRange header{1, 1, LedgerPage::HeaderRows, LedgerPage::Columns};
    for (int row : laid.headerCopies)
        sheet->copyBlock(header, row, 1);
    for (const LedgerCell& c : laid.cells)
        sheet->setValue(c.row, c.column, c.value);

    const QDir output(QDir(root).filePath(QStringLiteral("output")));
    if (!output.mkpath(QStringLiteral(".")))
        return Result::failed(QStringLiteral("无法创建 %1").arg(output.path()));
    const QString path = reportOutputPath(output, key(), session_.clock);
    if (!book->saveAs(path, &error))
        return Result::failed(error);
    return Result::success({}, path);
}

} // namespace morvane
