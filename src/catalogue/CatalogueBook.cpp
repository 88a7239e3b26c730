/*
 * Keeps the material catalogue in CLJBXXB, where categories and materials form a tree linked to
 * their parents through SJBH and SFMJ marks a row as a material. Every change runs through
 * inOneTransaction, so the checks and the write they guard share one transaction and commit only
 * on success. Field checks and number reading need no database, and the window can run them before
 * saving. A code cannot be deleted while it has children or appears in any of the movement, plan
 * or rental tables.
 */
#include "catalogue/CatalogueBook.h"

#include "common/Database.h"
#include "common/Session.h"
#include "common/TypedNumber.h"

namespace morvane {

namespace {

// Tables whose rows record stock of a material: receipts, opening balances and everything
// that follows from them.
const char* const kMovementTables[] = {"ZWCSH", "RKD", "THD", "LLD", "TKD", "KC", "PYK",
                                       "CLSJCL", "XJXCSJB", "YJKCB", "XJXCYJKCB"};
// Tables that name a material without moving stock.
const char* const kPlanAndRentalTables[] = {"CLJH", "ZLBIAO", "ZLHZ"};

// row() hands these columns to CatalogueRow::from by position, so the list and that reader share
// one order.
const QString kColumns = QStringLiteral("CLBH, SJBH, CLMC, CLGG, JZDW, HSDW, HSXS, SFMJ, JHDJ, JHSL, JJFS");

// The database's own message follows the fixed prefix.
CatalogueOutcome failure(const DbError& e) { return CatalogueOutcome::failed(QStringLiteral("数据库操作失败：") + e.message()); }

// One change of the catalogue in one transaction, kept only when `change` answers done; a
// database failure answers its cause.
template <class Change>
CatalogueOutcome inOneTransaction(Database& db, Change&& change)
{
    // Only DbError is caught; a refusal answered by change is returned as it is, without a commit.
    try {
        Transaction tx(db);
        CatalogueOutcome out = change(db);
        if (out.done())
            tx.commit();
        return out;
    } catch (const DbError& e) {
        return failure(e);
    }
}

bool anyRowWith(Database& db, const char* table, const QString& code)
{
    // The table name is pasted into the SQL while the code is bound as a parameter; the callers
    // pass names from the two lists above.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CLBH = ?").arg(QString::fromLatin1(table)), {code})
               .toLongLong() != 0;
}

bool anyRow(Database& db, const char* table)
{
    // EXISTS stops at the first row instead of counting the whole table, and the answer is 1 or 0
    // either way.
    return db.scalar(QStringLiteral("SELECT CASE WHEN EXISTS (SELECT CLBH FROM %1) THEN 1 ELSE 0 END")
                         .arg(QString::fromLatin1(table)))
               .toLongLong() != 0;
}

} // namespace

MaterialFieldCheck CheckMaterialFields(const MaterialInput& input)
{
    MaterialFieldCheck check;
    // Each missing field adds its message, so all gaps are reported at once. The focus ends on the
    // last missing field, since each later one overwrites it, and it never goes to the planned
    // price. Example: with code and unit empty the message holds both and the focus is Unit.
    auto need = [&](const QString& value, const char* message, MaterialField field) {
        if (!value.isEmpty())
            return;
        check.message += QString::fromUtf8(message);
        if (field != MaterialField::PlannedPrice)
            check.focus = field;
    };
    need(input.code, "编号不允许为空！", MaterialField::Code);
    need(input.name, "名称不允许为空！", MaterialField::Name);
    need(input.unit, "计量单位不允许为空！", MaterialField::Unit);
    need(input.grade, "材料规格不允许为空！", MaterialField::Specification);
    // The planned price is required only under planned pricing.
    if (input.plannedPricing)
        need(input.plannedPrice, "计划单价不允许为空！", MaterialField::PlannedPrice);
    return check;
}

NumberField materialNumberRule(MaterialField field)
{
    using Sign = NumberField::Sign;
    switch (field) {
    case MaterialField::Factor: return {QStringLiteral("换算系数"), Sign::Positive, 1e11, false};
    case MaterialField::PlannedPrice: return {QStringLiteral("计划单价"), Sign::NotNegative, 1e11, false};
    case MaterialField::PlannedQuantity: return {QStringLiteral("计划数量"), Sign::NotNegative, 1e11, false};
    default: return {};
    }
}

MaterialNumbers readMaterialNumbers(const MaterialInput& input)
{
    MaterialNumbers out;
    const struct {
        const QString& text;
        bool untouched;
        MaterialField field;
        double& value;
    } fields[] = {
        {input.factor, input.untouched.factor, MaterialField::Factor, out.factor},
        {input.plannedPrice, input.untouched.plannedPrice, MaterialField::PlannedPrice, out.plannedPrice},
        {input.plannedQuantity, input.untouched.plannedQuantity, MaterialField::PlannedQuantity, out.plannedQuantity},
    };
    for (const auto& f : fields) {
        // A number left untouched stays 0 in out; modifyMaterial then takes the stored value
        // instead.
        if (f.untouched)
            continue;
        const TypedNumber n = parseTypedNumber(f.text, materialNumberRule(f.field));
        // The first bad number stops the reading, so only its message and field are reported.
        if (!n.ok) {
            out.message = n.message;
            out.field = f.field;
            return out;
        }
        f.value = n.value; // an empty field reads as 0
    }
    return out;
}

QStringList DeleteCheck::messages() const
{
    QStringList out;
    // A code that does not exist reports only that, whatever else is set.
    if (!exists) {
        out << QStringLiteral("该编码不存在或已被删除！");
        return out;
    }
    if (hasChildren)
        out << QStringLiteral("请先删除下级编号！");
    if (movements)
        out << QStringLiteral("该材料已经做过出入库，不允许删除！");
    if (plansOrRentals)
        out << QStringLiteral("该材料已用于材料计划或周转料具租赁，不允许删除！");
    return out;
}

CatalogueBook::CatalogueBook(Session& session) : session_(session) {}

std::optional<CatalogueRow> CatalogueBook::row(const QString& code)
{
    const auto rows =
        session_.DbConnection.rows(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM CLJBXXB WHERE CLBH = ?"), {code});
    if (rows.empty())
        return std::nullopt;
    const Row& r = rows.front();
    return CatalogueRow::from([&r](int i) { return r.at(i); });
}

QString CatalogueBook::parentName(const QString& parentCode)
{
    const QString name =
        session_.DbConnection.scalar(QStringLiteral("SELECT CLMC FROM CLJBXXB WHERE CLBH = ?"), {parentCode}).toString();
    // When the name comes back empty, RootNodeKey is shown instead.
    return name.isEmpty() ? RootNodeKey : name;
}

QStringList CatalogueBook::childCodes(const QString& parentCode)
{
    QStringList out;
    QSqlQuery q = session_.DbConnection.exec(QStringLiteral("SELECT CLBH FROM CLJBXXB WHERE SJBH = ?"), {parentCode});
    while (q.next())
        out << q.value(QStringLiteral("CLBH")).toString();
    return out;
}

// Top-level rows are those whose parent is RootParentCode.
qint64 CatalogueBook::topLevelCount()
{
    return session_.DbConnection.scalar(QStringLiteral("SELECT COUNT(*) FROM CLJBXXB WHERE SJBH = ?"), {RootParentCode})
        .toLongLong();
}

qint64 CatalogueBook::rowCount()
{
    return session_.DbConnection.scalar(QStringLiteral("SELECT COUNT(*) FROM CLJBXXB")).toLongLong();
}

// The three proposals differ only in the rule applied to the parent's current children: zdbh,
// zdbhcl or clbhzd.
CodeProposal CatalogueBook::proposeCategoryCode(const QString& parentCode) { return zdbh(parentCode, childCodes(parentCode)); }

CodeProposal CatalogueBook::proposeMaterialCode(const QString& parentCode) { return zdbhcl(parentCode, childCodes(parentCode)); }

CodeProposal CatalogueBook::proposeNextMaterialCode(const QString& parentCode, const QString& codeFieldText)
{
    return clbhzd(parentCode, childCodes(parentCode), codeFieldText);
}

bool CatalogueBook::codeExists(const QString& code)
{
    return session_.DbConnection.scalar(QStringLiteral("SELECT COUNT(*) FROM CLJBXXB WHERE CLBH = ?"), {code}).toLongLong() != 0;
}

CatalogueOutcome CatalogueBook::checkNewCategory(const CategoryInput& input)
{
    if (input.code.isEmpty() || input.name.isEmpty())
        return CatalogueOutcome::refused(QStringLiteral("编号和名称不允许为空！"));
    // The code must fit under its parent before the parent row itself is looked up.
    const CodeFit fit = codeFit(input.code, input.parentCode);
    if (fit != CodeFit::Fits)
        return CatalogueOutcome::refused(codeFitMessage(fit, input.parentCode));
    // A top-level category skips the parent checks. A sub-category's parent must be a category
    // (SFMJ false) that itself sits at the top.
    if (input.parentCode != RootParentCode) {
        const auto parent = row(input.parentCode);
        if (!parent || parent->SFMJ)
            return CatalogueOutcome::refused(QStringLiteral("上级类别不存在！"));
        // Categories stand at the first and second level; the third holds the materials.
        if (parent->SJBH != RootParentCode)
            return CatalogueOutcome::refused(QStringLiteral("类别最多只能分两级！"));
    }
    // One query refuses both a taken code and a name already used by any row, categories and
    // materials alike, with case ignored for the name.
    const qint64 same = session_.DbConnection
                            .scalar(QStringLiteral("SELECT COUNT(*) FROM CLJBXXB WHERE CLBH = ? OR CLMC = ? COLLATE NOCASE"),
                                    {input.code, input.name})
                            .toLongLong();
    if (same != 0)
        return CatalogueOutcome::refused(QStringLiteral("编号和名称不允许重复！"));
    return CatalogueOutcome::success();
}

CatalogueOutcome CatalogueBook::addCategory(const CategoryInput& input)
{
    return inOneTransaction(session_.DbConnection, [&](Database& db) {
        // The check runs inside the same transaction as the insert, and a refusal leaves the
        // transaction uncommitted.
        if (CatalogueOutcome check = checkNewCategory(input); !check.done())
            return check;
        // Only code, name and parent are set for a category, with SFMJ 0.
        db.exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, CLMC, SJBH, SFMJ) VALUES (?, ?, ?, 0)"),
                {input.code, input.name, input.parentCode});
        return CatalogueOutcome::success();
    });
}

CatalogueOutcome CatalogueBook::renameCategory(const QString& code, const QString& name)
{
    if (name.isEmpty())
        return CatalogueOutcome::refused(QStringLiteral("名称不允许为空！"));
    return inOneTransaction(session_.DbConnection, [&](Database& db) {
        const auto current = row(code);
        if (!current || current->SFMJ)
            return CatalogueOutcome::refused(QStringLiteral("该类别不存在或已被删除！"));
        // Renaming to the current name succeeds without writing.
        if (current->CLMC == name)
            return CatalogueOutcome::success();
        // The category's own name does not count against it.
        const qint64 same =
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM CLJBXXB WHERE CLMC = ? COLLATE NOCASE AND CLBH <> ?"), {name, code})
                .toLongLong();
        if (same != 0)
            return CatalogueOutcome::refused(QStringLiteral("名称不允许重复！"));
        db.exec(QStringLiteral("UPDATE CLJBXXB SET CLMC = ? WHERE CLBH = ?"), {name, code});
        return CatalogueOutcome::success();
    });
}

CatalogueOutcome CatalogueBook::checkMaterialParent(const QString& parentCode)
{
    const auto parent = row(parentCode);
    if (!parent || parent->SFMJ)
        return CatalogueOutcome::refused(QStringLiteral("上级类别不存在！"));
    return CatalogueOutcome::success();
}

CatalogueOutcome CatalogueBook::checkNewMaterial(const MaterialInput& input)
{
    const MaterialFieldCheck fields = CheckMaterialFields(input);
    if (!fields.complete())
        return CatalogueOutcome::refused(fields.message);
    const CodeFit fit = codeFit(input.code, input.parentCode);
    if (fit != CodeFit::Fits)
        return CatalogueOutcome::refused(codeFitMessage(fit, input.parentCode));
    if (CatalogueOutcome parent = checkMaterialParent(input.parentCode); !parent.done())
        return parent;
    // Unlike a category, a material may share its name with another row; only the code must be
    // new.
    if (codeExists(input.code))
        return CatalogueOutcome::refused(QStringLiteral("编号不允许重复！"));
    return CatalogueOutcome::success();
}

CatalogueOutcome CatalogueBook::checkNewMaterialCode(const MaterialInput& input)
{
    // This runs outside any transaction, so a database error is caught here and turned into a
    // failed outcome.
    try {
        return checkNewMaterial(input);
    } catch (const DbError& e) {
        return failure(e);
    }
}

QString CatalogueBook::sameNameCategory(const QString& name, const QString& grade, const QString& ownCode)
{
    // Answers the parent category's name for the lowest-coded other material with the same name
    // and grade, case ignored; ownCode keeps the material being edited from matching itself.
    return session_.DbConnection
        .scalar(QStringLiteral("SELECT P.CLMC FROM CLJBXXB M INNER JOIN CLJBXXB P ON M.SJBH = P.CLBH "
                               "WHERE M.CLMC = ? COLLATE NOCASE AND M.CLGG = ? COLLATE NOCASE AND M.CLBH <> ? "
                               "ORDER BY M.CLBH"),
                {name, grade, ownCode})
        .toString();
}

CatalogueOutcome CatalogueBook::addMaterial(const MaterialInput& input)
{
    return inOneTransaction(session_.DbConnection, [&](Database& db) {
        if (CatalogueOutcome check = checkNewMaterial(input); !check.done())
            return check;
        // Numbers are read after the code checks, so a duplicate code is reported before a bad
        // number. Below, JJFS stores planned pricing as 1 or 0, and SFMJ 1 marks the row as a
        // material.
        const MaterialNumbers n = readMaterialNumbers(input);
        if (!n.ok())
            return CatalogueOutcome::refused(n.message);
        // The factor is stored as typed; price and quantity through their patterns.
        db.exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, CLMC, CLGG, JZDW, HSDW, HSXS, SJBH, SFMJ, JHDJ, JHSL, JJFS) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?)"),
                {input.code, input.name, input.grade, input.unit, input.conversionUnit, n.factor, input.parentCode,
                 session_.roundMoney(n.plannedPrice), session_.roundQty(n.plannedQuantity), input.plannedPricing ? 1 : 0});
        return CatalogueOutcome::success();
    });
}

CatalogueOutcome CatalogueBook::modifyMaterial(const MaterialInput& input)
{
    // Field and number checks need no database, so they run before the transaction opens.
    const MaterialFieldCheck fields = CheckMaterialFields(input);
    if (!fields.complete())
        return CatalogueOutcome::refused(fields.message);
    const MaterialNumbers n = readMaterialNumbers(input);
    if (!n.ok())
        return CatalogueOutcome::refused(n.message);
    return inOneTransaction(session_.DbConnection, [&](Database& db) {
        const auto current = row(input.code);
        // A category code is refused here like a missing one, since SFMJ must be set.
        if (!current || !current->SFMJ)
            return CatalogueOutcome::refused(QStringLiteral("该材料不存在或已被删除！"));
        // A number the user left alone keeps its stored value: the text shown was rounded.
        const MaterialInput::Untouched& kept = input.untouched;
        // Example: a stored price of 12.3456, shown as 12.35 and not edited, is written back as
        // 12.3456 rather than rounded again.
        const QVariant factor = kept.factor ? current->HSXS : QVariant(n.factor);
        const QVariant price = kept.plannedPrice ? current->JHDJ : QVariant(session_.roundMoney(n.plannedPrice));
        const QVariant qty = kept.plannedQuantity ? current->JHSL : QVariant(session_.roundQty(n.plannedQuantity));
        // Code and category stay as they are once the material exists.
        db.exec(QStringLiteral("UPDATE CLJBXXB SET CLMC = ?, CLGG = ?, JZDW = ?, HSDW = ?, HSXS = ?, JHDJ = ?, JHSL = ?, "
                               "JJFS = ? WHERE CLBH = ?"),
                {input.name, input.grade, input.unit, input.conversionUnit, factor, price, qty,
                 input.plannedPricing ? 1 : 0, input.code});
        return CatalogueOutcome::success();
    });
}

DeleteCheck CatalogueBook::deleteCheck(const QString& code)
{
    Database& db = session_.DbConnection;
    DeleteCheck check;
    check.exists = codeExists(code);
    // Any row whose parent is this code counts as a child, category or material.
    check.hasChildren =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM CLJBXXB WHERE SJBH = ?"), {code}).toLongLong() != 0;
    // The search stops at the first table that names the code, and which table it was is not kept.
    for (const char* table : kMovementTables)
        if (anyRowWith(db, table, code)) {
            check.movements = true;
            break;
        }
    for (const char* table : kPlanAndRentalTables)
        if (anyRowWith(db, table, code)) {
            check.plansOrRentals = true;
            break;
        }
    return check;
}

CatalogueOutcome CatalogueBook::deleteCode(const QString& code)
{
    return inOneTransaction(session_.DbConnection, [&](Database& db) {
        // The check runs inside the transaction that deletes, and all refusal messages are joined
        // with nothing between them.
        const DeleteCheck check = deleteCheck(code);
        if (!check.allowed())
            return CatalogueOutcome::refused(check.messages().join(QString()));
        // Only the code's own row is deleted; the check above has already refused any code with
        // children.
        db.exec(QStringLiteral("DELETE FROM CLJBXXB WHERE CLBH = ?"), {code});
        return CatalogueOutcome::success();
    });
}

bool CatalogueBook::booksReferToMaterials()
{
    Database& db = session_.DbConnection;
    // True when any of these tables holds any row at all, for any material, so a single opening
    // balance is enough.
    for (const char* table : kMovementTables)
        if (anyRow(db, table))
            return true;
    for (const char* table : kPlanAndRentalTables)
        if (anyRow(db, table))
            return true;
    return false;
}

} // namespace morvane
