/*
 * Checks RowShape, which pairs select-list expressions with the fields of a struct. The test
 * checks the joined column list and its width. It then creates a table in a database file in a
 * temporary directory and reads rows two ways: readAll over the result of db.rows, and read on a
 * QSqlQuery the test steps itself.
 */
#include "common/Database.h"
#include "common/RowShape.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace morvane;

namespace {

// Has one field of each type the shape reads: text, double, 64-bit id, int, bool and QVariant,
// plus note, which is filled by a lambda instead of a member pointer.
struct ShapeProbe {
    QString code;
    double amount = 0;
    qint64 id = 0;
    int place = 0;
    bool posted = false;
    QVariant price;
    QString note;
};

// The list form: each field's type says how its column is read, in the order written.
const RowShape<ShapeProbe> kShapeProbeRow{
    {"P.CODE", &ShapeProbe::code},
    {"P.AMOUNT", &ShapeProbe::amount},
    {"P.ID", &ShapeProbe::id},
    {"P.PLACE", &ShapeProbe::place},
    {"P.POSTED", &ShapeProbe::posted},
    {"P.PRICE", &ShapeProbe::price},
    {"P.CODE || '-' || P.ID", [](ShapeProbe& p, const QVariant& v) { p.note = v.toString().toLower(); }},
};

} // namespace

TEST(RowShapeTest, ListFormGivesTheSelectListAndReadsEachColumnByItsFieldsType)
{
    EXPECT_EQ(kShapeProbeRow.columns(),
              QStringLiteral("P.CODE, P.AMOUNT, P.ID, P.PLACE, P.POSTED, P.PRICE, P.CODE || '-' || P.ID"));
    // Width counts declared entries, so it is 7, including the computed expression.
    EXPECT_EQ(kShapeProbeRow.width(), 7);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Database db(QStringLiteral("rowshape"));
    ASSERT_TRUE(db.open(QDir(dir.path()).filePath(QStringLiteral("shape.db")), Database::OpenMode::CreateIfMissing));
    db.exec(QStringLiteral("CREATE TABLE P (ID INTEGER PRIMARY KEY, CODE TEXT, AMOUNT REAL, PLACE INTEGER, POSTED INTEGER, "
                           "PRICE REAL)"));
    // Row 7 has POSTED 2 and PRICE NULL, and row 8 the reverse, so each row tests one side of the
    // bool and QVariant reading.
    db.exec(QStringLiteral("INSERT INTO P VALUES (7, 'AB', 12.5, 3, 2, NULL), (8, 'CD', -1, 0, NULL, 4.25)"));

    const std::vector<ShapeProbe> rows = kShapeProbeRow.readAll(
        db.rows(QStringLiteral("SELECT %1 FROM P P ORDER BY P.ID").arg(kShapeProbeRow.columns())));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].code, QStringLiteral("AB"));
    EXPECT_DOUBLE_EQ(rows[0].amount, 12.5);
    EXPECT_EQ(rows[0].id, 7);
    EXPECT_EQ(rows[0].place, 3);
    EXPECT_TRUE(rows[0].posted); // any value but 0 is yes
    EXPECT_TRUE(rows[0].price.isNull()); // a value field keeps NULL as NULL
    EXPECT_EQ(rows[0].note, QStringLiteral("ab-7"));
    EXPECT_FALSE(rows[1].posted); // NULL is no
    EXPECT_DOUBLE_EQ(rows[1].price.toDouble(), 4.25);
    EXPECT_DOUBLE_EQ(rows[1].amount, -1);

    // The same declaration reads a stepped query.
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM P P WHERE P.ID = 8").arg(kShapeProbeRow.columns()));
    ASSERT_TRUE(q.next());
    // read takes the query's current row, so next() must succeed first.
    EXPECT_EQ(kShapeProbeRow.read(q).note, QStringLiteral("cd-8"));
}
