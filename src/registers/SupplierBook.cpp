/*
 * Keeps the supplier register in table GYS: it reads rows through a column-to-field shape,
 * proposes codes, and checks then writes suppliers. Each write opens a transaction, runs its
 * checks inside it and commits only after its statements succeed, so a refusal returns before the
 * commit. The checks answer with an outcome that names the field to focus. Insert and update share
 * one value list, built by columnValues, whose order follows their column lists.
 */
#include "registers/SupplierBook.h"

#include "common/Database.h"
#include "common/JetFunctions.h"
#include "common/NumberFormat.h"
#include "common/RowShape.h"
#include "registers/RegisterCodes.h"

#include <cmath>

namespace morvane {

namespace {
const QString kSupplierCodeTaken = QStringLiteral("这个编号已经存在，请重新输入！！！");
const QString kNameTaken = QStringLiteral("这个名称已经存在，请重新输入！！！");
const QString kSupplierNameEmpty = QStringLiteral("供应单位名称不得为空！！！");

// Maps each GYS column to a Supplier field for find. CSQK is read by hand so that an empty amount
// is told apart from 0: a NULL gives amountOwedSet false and amountOwed 0.
const RowShape<Supplier> supplierRow{
    {"BH", &Supplier::code}, {"MC", &Supplier::name},
    {"CSQK", [](Supplier& r, const QVariant& v) { r.amountOwedSet = !v.isNull(); r.amountOwed = v.toDouble(); }},
    {"ZCBH", &Supplier::registrationNo}, {"KHYH", &Supplier::bank}, {"LXDH", &Supplier::phone},
    {"YZBM", &Supplier::postcode}, {"FR", &Supplier::legalRepresentative}, {"ZGCP", &Supplier::mainProducts},
    {"KHZH", &Supplier::bankAccount}, {"ZCDD", &Supplier::registeredPlace}, {"DZ", &Supplier::address},
    {"BZ", &Supplier::remark},
};

} // namespace

// Gives the values for MC, ZCDD, ZCBH, FR, DZ, YZBM, LXDH, KHYH, KHZH, ZGCP, CSQK and BZ, in that
// order. The INSERT puts BH in front of them and the UPDATE puts BH after them for its WHERE, so
// reordering here breaks both statements. The amount is rounded through the money pattern before
// it is stored.
QVariantList SupplierBook::columnValues(const Supplier& s) const
{
    return {storedText(s.name),         storedText(s.registeredPlace), storedText(s.registrationNo),
            storedText(s.legalRepresentative), storedText(s.address),   storedText(s.postcode),
            storedText(s.phone),        storedText(s.bank),            storedText(s.bankAccount),
            storedText(s.mainProducts), roundTo(s.amountOwed, moneyFormat_), storedText(s.remark)};
}

std::vector<SupplierEntry> SupplierBook::list()
{
    // The second sort key, BH, orders codes that have the same numeric value.
    return registerEntries<SupplierEntry>(db_, "GYS", QStringLiteral("val(BH), BH"));
}

std::optional<Supplier> SupplierBook::find(const QString& code)
{
    return findInRegister(db_, supplierRow, "GYS", code);
}

QString SupplierBook::nextCode() { return proposeRegisterCode(db_, "GYS"); }

double SupplierBook::amountFromText(const QString& text, const QString& moneyFormat)
{
    // Takes the leading number of the text and rounds it through the pattern given, not through
    // the book's own pattern.
    return roundTo(jetVal(text), moneyFormat);
}

bool SupplierBook::nameTaken(const QString& trimmedName, const QString& exceptCode)
{
    // Compares the trimmed stored name, with a NULL name counted as empty, without regard to case.
    // It leaves out the row whose code is exceptCode, so a supplier never collides with itself;
    // rows with no code always count.
    return db_.scalar(QStringLiteral("SELECT COUNT(*) FROM GYS WHERE COALESCE(TRIM(MC), '') = ? COLLATE NOCASE AND "
                                     "(BH IS NULL OR BH <> ?)"),
                      {storedText(trimmedName), storedText(exceptCode)})
               .toLongLong() != 0;
}

namespace {
// The amount owed keeps its lenient reading (the leading number), but what cannot be stored
// exactly, 400 typed digits or "1e309", is refused instead of becoming infinite.
bool storableAmount(double amount) { return std::isfinite(amount) && std::fabs(amount) < 1e11; }
const QString kAmountTooLarge = QStringLiteral("“初始欠款”超出允许的范围！");
} // namespace

SupplierOutcome SupplierBook::checkNew(const Supplier& supplier)
{
    // The checks run amount, then code, then name, and the first that fails decides both the
    // message and the field that is focused.
    if (!storableAmount(supplier.amountOwed))
        return SupplierOutcome::refused(kAmountTooLarge, SupplierField::Amount);
    if (db_.scalar(QStringLiteral("SELECT COUNT(*) FROM GYS WHERE BH = ?"), {supplier.code}).toLongLong() != 0)
        return SupplierOutcome::refused(kSupplierCodeTaken, SupplierField::Code);
    if (nameTaken(supplier.name.trimmed(), supplier.code))
        return SupplierOutcome::refused(kNameTaken, SupplierField::Name);
    return SupplierOutcome::success();
}

SupplierOutcome SupplierBook::checkModify(const Supplier& supplier)
{
    const QString name = supplier.name.trimmed();
    if (name.isEmpty())
        return SupplierOutcome::refused(kSupplierNameEmpty, SupplierField::Name);
    if (!storableAmount(supplier.amountOwed))
        return SupplierOutcome::refused(kAmountTooLarge, SupplierField::Amount);
    if (nameTaken(name, supplier.code))
        return SupplierOutcome::refused(kNameTaken, SupplierField::Name);
    return SupplierOutcome::success();
}

SupplierOutcome SupplierBook::insert(const Supplier& supplier)
{
    return guarded<SupplierField>([&]() -> SupplierOutcome {
        Transaction tx(db_);
        // The check runs after the transaction opens, so the check and the insert form one unit; a
        // refusal returns before the commit.
        if (SupplierOutcome refusal = checkNew(supplier); !refusal.done())
            return refusal;
        QVariantList values{storedText(supplier.code)};
        values << columnValues(supplier);
        db_.exec(QStringLiteral("INSERT INTO GYS (BH, MC, ZCDD, ZCBH, FR, DZ, YZBM, LXDH, KHYH, KHZH, ZGCP, CSQK, BZ) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 values);
        tx.commit();
        return SupplierOutcome::success();
    });
}

SupplierOutcome SupplierBook::update(const Supplier& supplier)
{
    return guarded<SupplierField>([&]() -> SupplierOutcome {
        Transaction tx(db_);
        // checkModify queries for duplicate names, so it runs inside the transaction as well.
        if (SupplierOutcome refusal = checkModify(supplier); !refusal.done())
            return refusal;
        QVariantList values = columnValues(supplier);
        values << supplier.code;
        const QSqlQuery q = db_.exec(QStringLiteral("UPDATE GYS SET MC = ?, ZCDD = ?, ZCBH = ?, FR = ?, DZ = ?, YZBM = ?, "
                                                    "LXDH = ?, KHYH = ?, KHZH = ?, ZGCP = ?, CSQK = ?, BZ = ? WHERE BH = ?"),
                                     values);
        // If no row matched, the supplier was deleted after it was loaded; the refusal returns
        // before the commit.
        if (q.numRowsAffected() == 0)
            return SupplierOutcome::refused(QStringLiteral("该供应商已经不存在，修改没有保存！"));
        tx.commit();
        return SupplierOutcome::success();
    });
}

SupplierOutcome SupplierBook::remove(const QString& code)
{
    return guarded<SupplierField>([&]() -> SupplierOutcome {
        Transaction tx(db_);
        // Receipts are counted first and have their own message; returns and rentals share one
        // count and one message; settlements have a third.
        if (db_.scalar(QStringLiteral("SELECT COUNT(*) FROM RKD WHERE GYSBH = ?"), {code}).toLongLong() != 0)
            return SupplierOutcome::refused(QStringLiteral("这个供应商已经做过入库操作！\n不能删除！！！"));
        const qint64 otherUses = db_.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM THD WHERE GYSBH = ?)"
                                                           " + (SELECT COUNT(*) FROM ZLBIAO WHERE GYSBH = ?)"
                                                           " + (SELECT COUNT(*) FROM ZLHZ WHERE GYSBH = ?)"),
                                            {code, code, code})
                                     .toLongLong();
        if (otherUses != 0)
            return SupplierOutcome::refused(QStringLiteral("这个供应商已经做过退货或租赁业务！\n不能删除！！！"));
        // Write-offs and rental payments would otherwise point at a supplier that is gone.
        const qint64 settlements = db_.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM HZCL WHERE GYSBH = ?)"
                                                             " + (SELECT COUNT(*) FROM ZLHK WHERE GYSBH = ?)"),
                                              {code, code})
                                       .toLongLong();
        if (settlements != 0)
            return SupplierOutcome::refused(QStringLiteral("这个供应商已经有坏账核销或租赁还款记录！\n不能删除！！！"));
        // The supplier's FQFSAVE rows are deleted in the same transaction as the supplier, so
        // either both deletes are committed or neither is.
        db_.exec(QStringLiteral("DELETE FROM FQFSAVE WHERE GYSBH = ?"), {code});
        db_.exec(QStringLiteral("DELETE FROM GYS WHERE BH = ?"), {code});
        tx.commit();
        return SupplierOutcome::success();
    });
}

} // namespace morvane
