/*
 * Tests of OperatorBook against the operator table CZY and the rights table CZYQX. The tests also
 * check what LoginBook reads back for the same operators. input() builds an OperatorInput from a
 * number text, a name and an optional password, with no right ticked. The tests cover the mapping
 * from right box to column, the validation of number and name, trimming and hashing on add, the
 * rules for changing and removing, and the cleanup of rights on delete. The last test shows that
 * an add whose rights insert fails leaves no operator behind.
 */
#include "admin/OperatorBook.h"
#include "common/Passwords.h"
#include "shell/LoginBook.h"
#include "support/Fixtures.h"

#include <QSqlRecord>

using namespace morvane;
using namespace morvane::test;

class OperatorBookTest : public AccountSetTest {
protected:
    Database& db() { return session->DbConnection; }
    OperatorInput input(const QString& number, const QString& name, const QString& password = {})
    {
        OperatorInput in;
        in.numberText = number;
        in.name = name;
        in.password = password;
        return in;
    }
};

// Each box writes its own column and only that one, and reads back into its own box; boxes 7
// and 11 are where the window's order and Right's order part.
TEST_F(OperatorBookTest, EachBoxRoundTripsThroughItsOwnColumn)
{
    OperatorBook book(*session);
    // Box 7 maps to column DZCL and box 11 to CXBB, and boxOf gives the same indices back for
    // those rights.
    EXPECT_STREQ(rightBoxes()[7].column, "DZCL");
    EXPECT_STREQ(rightBoxes()[11].column, "CXBB");
    EXPECT_EQ(boxOf(Right::DZCL), 7);
    EXPECT_EQ(boxOf(Right::CXBB), 11);
    for (int box = 0; box < RightCount; ++box) {
        // Operators are numbered 10 and up so that none of them collides with operator 1.
        const qint64 number = 10 + box;
        OperatorInput in = input(QString::number(number), QStringLiteral("甲%1").arg(box));
        in.ticks[static_cast<size_t>(box)] = true;
        ASSERT_TRUE(book.add(in).done()) << box;

        const QString column = QString::fromLatin1(rightBoxes()[static_cast<size_t>(box)].column);
        const auto row = db().rows(QStringLiteral("SELECT * FROM CZYQX WHERE BH = ?"), {number});
        ASSERT_EQ(row.size(), 1u);
        // rows() gives the values and the exec record gives the column names. Column 0 is skipped,
        // and every other column must be nonzero exactly when it is this box's column, compared
        // case-insensitively.
        const QSqlRecord rec = db().exec(QStringLiteral("SELECT * FROM CZYQX WHERE BH = ?"), {number}).record();
        for (int c = 1; c < rec.count(); ++c)
            EXPECT_EQ(row.front().at(c).toLongLong() != 0, rec.fieldName(c).compare(column, Qt::CaseInsensitive) == 0)
                << "box " << box << " column " << rec.fieldName(c).toStdString();

        const Outcome<OperatorRecord> shown = book.show(number);
        ASSERT_TRUE(shown.done());
        for (int other = 0; other < RightCount; ++other)
            EXPECT_EQ(shown.detail.ticks[static_cast<size_t>(other)], other == box) << box << "/" << other;
        // The login reads the same column through Right.
        const auto rights = LoginBook(*session).rights(number);
        ASSERT_TRUE(rights);
        // Counts the rights LoginBook reads for this operator; exactly one must be set.
        int set = 0;
        for (bool f : rights->flags)
            set += f ? 1 : 0;
        EXPECT_EQ(set, 1);
    }
}

TEST_F(OperatorBookTest, NumbersNamesAndPasswords)
{
    OperatorBook book(*session);
    ASSERT_TRUE(book.add(input(QStringLiteral("2"), QStringLiteral("  乙  "), QStringLiteral("pw2"))).done());
    ASSERT_TRUE(book.add(input(QStringLiteral("5"), QStringLiteral("戊"))).done());
    // With operators 1, 2 and 5, the next number is 6, one past the highest, not the gap at 3.
    EXPECT_EQ(book.nextNumber().detail, 6);

    // Refusals name the fault and write nothing.
    struct Case { QString number; QString name; QString message; };
    const Case refused[] = {
        {QStringLiteral("2"), QStringLiteral("丙"), OperatorBook::numberTakenMessage()},
        {QStringLiteral("3"), QStringLiteral("   "), OperatorBook::emptyNameMessage()},
        {QStringLiteral("0"), QStringLiteral("丙"), QString()},
        {QStringLiteral("2.5"), QStringLiteral("丙"), OperatorBook::badNumberMessage()},
        {QStringLiteral("x"), QStringLiteral("丙"), QString()},
    };
    // For "0" and "x" only the refusal itself is checked, not its message.
    for (const Case& c : refused) {
        const auto out = book.add(input(c.number, c.name));
        EXPECT_TRUE(out.wasRefused()) << c.number.toStdString();
        if (!c.message.isEmpty()) {
            EXPECT_EQ(out.message, c.message);
        }
    }
    // Only operators 1, 2 and 5 exist, so no refused add wrote a row.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM CZY")).toLongLong(), 3);

    // Stored trimmed on adding, hashed, never in the clear.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CZY FROM CZY WHERE BH = 2")).toString(), QStringLiteral("乙"));
    // The password is stored as a hash, and Passwords::matches checks it against the plain text.
    const QString stored = db().scalar(QStringLiteral("SELECT PASS FROM CZY WHERE BH = 2")).toString();
    EXPECT_NE(stored, QStringLiteral("pw2"));
    EXPECT_TRUE(Passwords::matches(stored, QStringLiteral("pw2")));
    EXPECT_TRUE(book.show(2).detail.hasPassword);

    // Changing: an empty password keeps the old one, a new one replaces it; the name as typed.
    OperatorInput change = input(QString(), QStringLiteral(" 乙二 "));
    ASSERT_TRUE(book.change(2, change).done());
    // The change had an empty password, so pw2 still matches.
    EXPECT_TRUE(book.checkPassword(2, QStringLiteral("pw2"), false).done());
    // Unlike on adding, a changed name is stored with its spaces.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CZY FROM CZY WHERE BH = 2")).toString(), QStringLiteral(" 乙二 "));
    change.password = QStringLiteral("new");
    ASSERT_TRUE(book.change(2, change).done());
    EXPECT_TRUE(book.checkPassword(2, QStringLiteral("new"), false).done());
    // Passing true as the third argument asks for the delete wording in the refusal.
    const auto wrong = book.checkPassword(2, QStringLiteral("pw2"), true);
    EXPECT_TRUE(wrong.wasRefused());
    EXPECT_EQ(wrong.message, QStringLiteral("密码错误！，不允许删除！！！"));

    // Operator 1 is neither changed nor deleted.
    EXPECT_TRUE(book.change(1, change).wasRefused());
    EXPECT_TRUE(book.remove(1).wasRefused());
    // Operator 1 still holds the right to manage operators after the refused change and removal.
    EXPECT_TRUE(LoginBook(*session).rights(1)->has(Right::CZYSZ));
}

TEST_F(OperatorBookTest, DeletedNumberComesBackWithoutItsRights)
{
    OperatorBook book(*session);
    OperatorInput five = input(QStringLiteral("5"), QStringLiteral("戊"));
    // Operator 5 gets every right ticked, so any right left behind after the delete would show.
    five.ticks.fill(true);
    for (int n = 2; n <= 4; ++n)
        ASSERT_TRUE(book.add(input(QString::number(n), QStringLiteral("乙%1").arg(n))).done());
    ASSERT_TRUE(book.add(five).done());
    ASSERT_TRUE(book.remove(5).done());
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT BH FROM CZY WHERE BH = 5")).isNull());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM CZYQX WHERE BH = 5")).toLongLong(), 0);
    // With 1 to 4 left, the freed number 5 is the next one again.
    EXPECT_EQ(book.nextNumber().detail, 5);

    // A flag row left by an older program under the free number does not pass on either.
    db().exec(QStringLiteral("INSERT INTO CZYQX (BH, CZYSZ) VALUES (5, 1)"));
    ASSERT_TRUE(book.add(input(QStringLiteral("5"), QStringLiteral("新戊"))).done());
    // The new operator 5 does not get CZYSZ, so adding does not take over a rights row that
    // already exists under the number.
    EXPECT_FALSE(LoginBook(*session).rights(5)->has(Right::CZYSZ));
}

TEST_F(OperatorBookTest, FailingRightsInsertLeavesNoOperator)
{
    // The trigger aborts every insert into CZYQX, so an add fails after its CZY insert.
    db().exec(QStringLiteral("CREATE TRIGGER no_rights BEFORE INSERT ON CZYQX BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    OperatorBook book(*session);
    const auto out = book.add(input(QStringLiteral("7"), QStringLiteral("庚")));
    // Counts as a failure rather than a refusal, and the check below shows the CZY row for 7 was
    // rolled back with it.
    EXPECT_TRUE(out.hasFailed());
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT BH FROM CZY WHERE BH = 7")).isNull());
}
