/*
 * Reads and writes operators in CZY and their permission flags in CZYQX, with one row per operator
 * keyed by BH. kBoxes fixes the display order of the permission boxes and their columns.
 * columnList() turns it into the column list every rights query uses, so a tick at index i always
 * meets the column of box i. Writes run inside a transaction and every query inside guarded(), and
 * change() and remove() refuse operator 1.
 */
#include "admin/OperatorBook.h"

#include "common/Passwords.h"
#include "common/RowShape.h"
#include "common/Session.h"
#include "common/TypedNumber.h"

#include <QStringList>
#include <cmath>

namespace morvane {

namespace {

// Box, caption, column: box 7 is 登账处理 (DZCL) and box 11 查询报表 (CXBB), while Right
// lists CXBB seventh and DZCL eleventh.
constexpr std::array<RightBox, RightCount> kBoxes{{
    {0, "入库业务", "RKYW"},
    {1, "出库业务", "CKYW"},
    {2, "材料设置", "CLSZ"},
    {3, "供应商设置", "GYSSZ"},
    {4, "领料单位设置", "LLDWSZ"},
    {5, "系统信息设置", "XTSZ"},
    {6, "操作员设置", "CZYSZ"},
    {7, "登账处理", "DZCL"},
    {8, "月结处理", "YJCL"},
    {9, "取消记账", "QXJZ"},
    {10, "供应商还款", "GYSHK"},
    {11, "查询报表", "CXBB"},
    {12, "冲账处理", "CZCL"},
    {13, "直进直出", "ZJZC"},
}};

// The column names come from the table above, never from the user.
QString columnList()
{
    QStringList columns;
    for (const RightBox& b : kBoxes)
        columns << QString::fromLatin1(b.column);
    // For the table above this gives "RKYW,CKYW,...,ZJZC", fourteen names joined by commas with no
    // spaces.
    return columns.join(u',');
}

} // namespace

const std::array<RightBox, RightCount>& rightBoxes() { return kBoxes; }

int boxOf(Right right)
{
    // Matches by column name, because Right and the box order differ; returns -1 when no box has
    // that column.
    const QString column = QString::fromLatin1(rightColumn(right));
    for (const RightBox& b : kBoxes)
        if (column == QLatin1String(b.column))
            return b.box;
    return -1;
}

Outcome<std::vector<OperatorRow>> OperatorBook::list()
{
    return guarded<std::vector<OperatorRow>>(
        [&] { return Outcome<std::vector<OperatorRow>>::success({}, listOperators(session_.DbConnection)); });
}

Outcome<OperatorRecord> OperatorBook::show(qint64 number)
{
    return guarded<OperatorRecord>([&] {
        // Built once on first use; the block maps the fourteen CZYQX columns, in box order, onto
        // ticks.
        static const RowShape<OperatorRecord> shape = [] {
            // The record keeps only whether a password is stored, never the stored value itself.
            RowShape<OperatorRecord> s{
                {"CZY.BH", &OperatorRecord::number}, {"CZY.CZY", &OperatorRecord::name},
                {"CZY.DH", &OperatorRecord::phone},
                {"CZY.PASS", [](OperatorRecord& r, const QVariant& v) { r.hasPassword = !v.toString().isEmpty(); }},
            };
            // The replace and prepend turn "RKYW,CKYW" into "CZYQX.RKYW, CZYQX.CKYW".
            s.block(columnList().replace(u',', QStringLiteral(", CZYQX.")).prepend(QStringLiteral("CZYQX.")), RightCount,
                       [](OperatorRecord& r, const Row& row, int first) {
                           for (int i = 0; i < RightCount; ++i)
                               r.ticks[static_cast<size_t>(i)] = row.value(first + i).toLongLong() != 0;
                       });
            return s;
        }();
        const auto rows = session_.DbConnection.rows(
            QStringLiteral("SELECT %1 FROM CZY INNER JOIN CZYQX ON CZY.BH = CZYQX.BH WHERE CZY.BH = ?").arg(shape.columns()),
            {number});
        // The inner join also leaves out an operator with no CZYQX row, so that case is refused
        // like a missing number.
        if (rows.empty())
            return Outcome<OperatorRecord>::refused(QStringLiteral("没有编号为%1的操作员或其权限。").arg(number));
        return Outcome<OperatorRecord>::success({}, shape.read(rows.front()));
    });
}

Outcome<qint64> OperatorBook::nextNumber()
{
    return guarded<qint64>([&] {
        // COALESCE makes an empty table give 1; otherwise the result is the highest number plus
        // one, so gaps are not reused.
        return Outcome<qint64>::success(
            {}, session_.DbConnection.scalar(QStringLiteral("SELECT COALESCE(MAX(BH), 0) + 1 FROM CZY")).toLongLong());
    });
}

void OperatorBook::writeRights(qint64 number, const RightTicks& ticks, bool insert)
{
    QVariantList values;
    // Ticks go in box order as 1 or 0, matching columnList.
    for (bool t : ticks)
        values << (t ? 1 : 0);
    Database& db = session_.DbConnection;
    if (insert) {
        values.prepend(number);
        // With fourteen rights, "?" plus ", ?" repeated fourteen times gives fifteen placeholders:
        // BH first, then one per column.
        db.exec(QStringLiteral("INSERT INTO CZYQX (BH, %1) VALUES (?%2)")
                    .arg(columnList(), QStringLiteral(", ?").repeated(RightCount)),
                values);
    } else {
        values << number;
        // The replace gives "RKYW = ?, CKYW = ?, ..., ZJZC" and the format adds the last " = ?";
        // the number, appended last, fills the WHERE placeholder.
        db.exec(QStringLiteral("UPDATE CZYQX SET %1 = ? WHERE BH = ?").arg(columnList().replace(u',', QStringLiteral(" = ?, "))),
                values);
    }
}

Outcome<qint64> OperatorBook::add(const OperatorInput& input)
{
    const QString name = input.name.trimmed();
    if (name.isEmpty())
        return Outcome<qint64>::refused(emptyNameMessage());
    const TypedNumber typed =
        parseTypedNumber(input.numberText, NumberField{QStringLiteral("编号"), NumberField::Sign::Positive, 1e15, true});
    // Only whole positive numbers pass: "3.5" parses but fails the floor test and gets
    // badNumberMessage, while text that does not parse gets the parser's own message.
    if (!typed.ok || typed.value != std::floor(typed.value))
        return Outcome<qint64>::refused(typed.ok ? badNumberMessage() : typed.message);
    const auto number = static_cast<qint64>(typed.value);
    return guarded<qint64>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        // The check runs inside the transaction, so a taken number ends with nothing written.
        if (!db.scalar(QStringLiteral("SELECT BH FROM CZY WHERE BH = ?"), {number}).isNull())
            return Outcome<qint64>::refused(numberTakenMessage());
        // The name is stored trimmed, and an empty password is stored as a null value.
        db.exec(QStringLiteral("INSERT INTO CZY (BH, CZY, DH, PASS) VALUES (?, ?, ?, ?)"),
                {number, name, input.phone, input.password.isEmpty() ? QString() : Passwords::hashOperatorPassword(input.password)});
        // Flags left behind by an operator of this number deleted elsewhere never pass on.
        db.exec(QStringLiteral("DELETE FROM CZYQX WHERE BH = ?"), {number});
        writeRights(number, input.ticks, true);
        tx.commit();
        return Outcome<qint64>::success({}, number);
    });
}

Outcome<> OperatorBook::change(qint64 number, const OperatorInput& input)
{
    if (number == 1)
        return Outcome<>::refused(administratorMessage());
    if (input.name.trimmed().isEmpty())
        return Outcome<>::refused(emptyNameMessage());
    return guarded<>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        // A missing operator is refused before any update.
        if (db.scalar(QStringLiteral("SELECT BH FROM CZY WHERE BH = ?"), {number}).isNull())
            return Outcome<>::refused(QStringLiteral("没有编号为%1的操作员。").arg(number));
        // An empty password keeps the stored one.
        if (input.password.isEmpty())
            db.exec(QStringLiteral("UPDATE CZY SET CZY = ?, DH = ? WHERE BH = ?"), {input.name, input.phone, number});
        else
            db.exec(QStringLiteral("UPDATE CZY SET CZY = ?, DH = ?, PASS = ? WHERE BH = ?"),
                    {input.name, input.phone, Passwords::hashOperatorPassword(input.password), number});
        // An operator without a rights row gets one inserted rather than updated.
        const bool hasRights = !db.scalar(QStringLiteral("SELECT BH FROM CZYQX WHERE BH = ?"), {number}).isNull();
        writeRights(number, input.ticks, !hasRights);
        tx.commit();
        return Outcome<>::success();
    });
}

Outcome<> OperatorBook::remove(qint64 number)
{
    if (number == 1)
        return Outcome<>::refused(administratorMessage());
    return guarded<>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        // Both rows go in one transaction, and a number with no rows still reports success.
        db.exec(QStringLiteral("DELETE FROM CZY WHERE BH = ?"), {number});
        db.exec(QStringLiteral("DELETE FROM CZYQX WHERE BH = ?"), {number});
        tx.commit();
        return Outcome<>::success();
    });
}

Outcome<> OperatorBook::checkPassword(qint64 shownNumber, const QString& typed, bool forDelete)
{
    return guarded<>([&] {
        // Compares against the shown operator's stored password; forDelete picks the wording of
        // the refusal.
        if (verifyOperatorPassword(session_.DbConnection, shownNumber, typed))
            return Outcome<>::success();
        return Outcome<>::refused(wrongPasswordMessage(forDelete));
    });
}

} // namespace morvane
