/*
 * Keeps the register of consuming units in table LLDW. Its checks return their messages as one
 * string, and an empty string means the save may go ahead. Insert, update and remove each run
 * their SQL in a transaction that commits only when they succeed.
 */
#include "registers/UnitBook.h"

#include "common/Database.h"
#include "common/RowShape.h"
#include "registers/RegisterCodes.h"

namespace morvane {

namespace {
const QString kCodeEmpty = QStringLiteral("编号不允许为空！");
const QString kUnitCodeTaken = QStringLiteral("编号不允许重复！");
const QString kUnitNameEmpty = QStringLiteral("名称不允许为空！");
const QString kInUse = QStringLiteral("该单位已经做过业务不允许删除！");

// Maps each LLDW column to its Unit field for find.
const RowShape<Unit> unitRow{
    {"BH", &Unit::code}, {"MC", &Unit::name}, {"DZ", &Unit::address}, {"LXR", &Unit::contact}, {"DH", &Unit::phone},
    {"BZ", &Unit::remark},
};
} // namespace

std::vector<UnitEntry> UnitBook::list()
{
    // Sorted by BH as text, not as a number.
    return registerEntries<UnitEntry>(db_, "LLDW", QStringLiteral("BH"));
}

std::optional<Unit> UnitBook::find(const QString& code)
{
    return findInRegister(db_, unitRow, "LLDW", code);
}

QString UnitBook::nextCode() { return proposeRegisterCode(db_, "LLDW"); }

QString UnitBook::checkNew(const Unit& unit)
{
    // The messages pile up: a unit with an empty code and an empty name gets the empty-code
    // message followed directly by the empty-name message. An empty code skips the duplicate
    // query.
    QString messages;
    if (unit.code.isEmpty())
        messages = kCodeEmpty;
    else if (db_.scalar(QStringLiteral("SELECT COUNT(*) FROM LLDW WHERE BH = ?"), {unit.code}).toLongLong() != 0)
        messages += kUnitCodeTaken;
    if (unit.name.isEmpty())
        messages += kUnitNameEmpty;
    return messages;
}

// Reads no database, which is why update can call it before it opens its transaction.
QString UnitBook::checkModify(const Unit& unit) { return unit.name.isEmpty() ? kUnitNameEmpty : QString(); }

RegisterOutcome UnitBook::insert(const Unit& unit)
{
    return guarded([&]() -> RegisterOutcome {
        Transaction tx(db_);
        if (const QString refusal = checkNew(unit); !refusal.isEmpty())
            return RegisterOutcome::refused(refusal);
        // The remark is cut to its first RemarkLength (50) characters, so 60 typed characters
        // store 50.
        db_.exec(QStringLiteral("INSERT INTO LLDW (BH, MC, DZ, LXR, DH, BZ) VALUES (?, ?, ?, ?, ?, ?)"),
                 {storedText(unit.code), storedText(unit.name), storedText(unit.address), storedText(unit.contact),
                  storedText(unit.phone), storedText(unit.remark.left(RemarkLength))});
        tx.commit();
        return RegisterOutcome::success();
    });
}

RegisterOutcome UnitBook::update(const Unit& unit)
{
    return guarded([&]() -> RegisterOutcome {
        if (const QString refusal = checkModify(unit); !refusal.isEmpty())
            return RegisterOutcome::refused(refusal);
        Transaction tx(db_);
        const QSqlQuery q = db_.exec(QStringLiteral("UPDATE LLDW SET MC = ?, DZ = ?, LXR = ?, DH = ?, BZ = ? WHERE BH = ?"),
                                     {storedText(unit.name), storedText(unit.address), storedText(unit.contact),
                                      storedText(unit.phone), storedText(unit.remark.left(RemarkLength)), unit.code});
        // If no row had this code, the unit was deleted after it was loaded, and nothing is
        // committed.
        if (q.numRowsAffected() == 0)
            return RegisterOutcome::refused(QStringLiteral("该单位已经不存在，修改没有保存！"));
        tx.commit();
        return RegisterOutcome::success();
    });
}

RegisterOutcome UnitBook::remove(const QString& code)
{
    return guarded([&]() -> RegisterOutcome {
        Transaction tx(db_);
        // Every voucher and rental line that names a unit keeps it in the register.
        const qint64 uses = db_.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM LLD WHERE LLDWBH = ?)"
                                                      " + (SELECT COUNT(*) FROM TKD WHERE LLDWBH = ?)"
                                                      " + (SELECT COUNT(*) FROM ZLBIAO WHERE LLDWBH = ?)"
                                                      " + (SELECT COUNT(*) FROM ZLHZ WHERE LLDWBH = ?)"),
                                       {code, code, code, code})
                                .toLongLong();
        if (uses != 0)
            return RegisterOutcome::refused(kInUse);
        // Reached only when none of the four tables names the code, and in the same transaction as
        // that count.
        db_.exec(QStringLiteral("DELETE FROM LLDW WHERE BH = ?"), {code});
        tx.commit();
        return RegisterOutcome::success();
    });
}

} // namespace morvane
