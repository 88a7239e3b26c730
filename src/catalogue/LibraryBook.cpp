/*
 * Lists the fixed material libraries and lets the catalogue be previewed from one of them or
 * replaced by a copy of one. A library is chosen by its index in materialLibraries. libraryAt
 * turns an out-of-range index into null, which preview answers with an empty list and import with
 * a refusal. offered and import both ask CatalogueBook whether the books already refer to
 * materials.
 */
#include "catalogue/LibraryBook.h"
#include "common/RowShape.h"

#include "common/Database.h"
#include "common/Session.h"

namespace morvane {

namespace {
// The same list names the columns on both sides of the INSERT ... SELECT, so each library table
// must have all twelve.
const QString kCopiedColumns = QStringLiteral("CLBH, CLMC, CLGG, JZDW, JJFS, JHDJ, JHSL, HSDW, HSXS, SJBH, SFMJ, CRKBZ");

// For example, with three libraries the indexes 0 to 2 are valid, and both -1 and 3 give null.
const MaterialLibrary* libraryAt(int index)
{
    const auto& all = materialLibraries();
    return index >= 0 && index < int(all.size()) ? &all[std::size_t(index)] : nullptr;
}
} // namespace

const std::vector<MaterialLibrary>& materialLibraries()
{
    // Built once on first call; the order of the entries is the order of the indexes.
    static const std::vector<MaterialLibrary> all = {
        {QStringLiteral("材料库1"), QStringLiteral("CLJBXXB0")},
        {QStringLiteral("材料库2"), QStringLiteral("CLJBXXB1")},
        {QStringLiteral("材料库3"), QStringLiteral("CLJBXXB2")},
    };
    return all;
}

LibraryBook::LibraryBook(Session& session) : session_(session) {}

bool LibraryBook::offered() { return !CatalogueBook(session_).booksReferToMaterials(); }

std::vector<LibraryRow> LibraryBook::preview(int index)
{
    std::vector<LibraryRow> out;
    const MaterialLibrary* library = libraryAt(index);
    if (!library)
        return out;
    // The table name comes from the fixed list above, never from the user.
    static const RowShape<LibraryRow> shape{
        {"CLBH", &LibraryRow::CLBH}, {"CLMC", &LibraryRow::CLMC}, {"CLGG", &LibraryRow::CLGG}, {"JZDW", &LibraryRow::JZDW},
        {"JHDJ", &LibraryRow::JHDJ}, {"HSDW", &LibraryRow::HSDW}, {"HSXS", &LibraryRow::HSXS},
    };
    // The column list comes from the shape, so the selected columns and the fields they fill stay
    // in step. Rows come back sorted by code.
    return shape.readAll(session_.DbConnection.rows(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY CLBH").arg(shape.columns(), library->table)));
}

CatalogueOutcome LibraryBook::import(int index)
{
    const MaterialLibrary* library = libraryAt(index);
    if (!library)
        return CatalogueOutcome::refused(QStringLiteral("请选择材料库！"));
    try {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        // Asked again here: a receipt or opening balance entered since the window was opened
        // would otherwise lose its material.
        if (CatalogueBook(session_).booksReferToMaterials())
            return CatalogueOutcome::refused(QStringLiteral("账套中已有入库、期初或其他业务数据，不能替换材料库！"));
        // The delete and the copy run inside tx. If either throws, tx is left uncommitted and
        // rolls back, so the old catalogue remains.
        db.exec(QStringLiteral("DELETE FROM CLJBXXB"));
        db.exec(QStringLiteral("INSERT INTO CLJBXXB (%1) SELECT %1 FROM %2").arg(kCopiedColumns, library->table));
        tx.commit();
        return CatalogueOutcome::success(QStringLiteral("数据替换完毕！"));
    } catch (const DbError& e) {
        return CatalogueOutcome::failed(QStringLiteral("材料库替换失败，原有材料信息未改变：") + e.message());
    }
}

} // namespace morvane
