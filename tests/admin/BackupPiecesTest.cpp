#include "admin/BackupBook.h"
#include "admin/PieceManifest.h"
#include "support/FileBytes.h"
#include "support/Fixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <functional>

using namespace morvane;
using namespace morvane::test;

namespace {

QByteArray digest(const QString& file) { return QCryptographicHash::hash(readAll(file), QCryptographicHash::Sha256).toHex(); }

QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

QString busy(const QString& folder) { return QStringLiteral("文件夹 %1 正由另一个分块备份或合并使用，请等它完成后再试。").arg(folder); }

// A second copy of the program at work on split or merge (admin_pieces_helper), in a process of
// its own.
class OtherCopy {
public:
    explicit OtherCopy(const QStringList& args) { process_.start(QStringLiteral(MORVANE_PIECES_HELPER), args); }
    ~OtherCopy()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;

    // Whether the file appeared while the process ran (it made it, or ended without).
    static bool waitFor(const QString& file)
    {
        for (int i = 0; i < 3000 && !QFileInfo::exists(file); ++i)
            QThread::msleep(10);
        return QFileInfo::exists(file);
    }
    // Ended of itself: true when its work was done; what it said in message.
    bool finished(QString* message = nullptr)
    {
        const bool ended = process_.waitForFinished(60000);
        if (message)
            *message = QString::fromUtf8(process_.readAllStandardOutput());
        return ended && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }
    // Killed, by itself or here: no clean-up of the book ran.
    bool killed()
    {
        if (!process_.waitForFinished(60000)) {
            process_.kill();
            process_.waitForFinished();
        }
        return process_.exitStatus() == QProcess::CrashExit;
    }
    void kill()
    {
        process_.kill();
        process_.waitForFinished();
    }

private:
    QProcess process_;
};

} // namespace

// Two backups of one set that differ, each five pieces at a fifth of its size (so every name of
// the one split is a name of the other), and a third file of five pieces.
class BackupPiecesTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        BackupBook book(*session);
        earlier = book.backup(folder(QStringLiteral("earlier"))).detail;
        for (int i = 0; i < 200; ++i)
            session->DbConnection.exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES (?, ?)"),
                                       {QStringLiteral("G%1").arg(i), QString(40, u'名')});
        later = book.backup(folder(QStringLiteral("later"))).detail;
        for (int i = 0; i < 100; ++i)
            session->DbConnection.exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES (?, ?)"),
                                       {QStringLiteral("H%1").arg(i), QString(60, u'料')});
        third = book.backup(folder(QStringLiteral("third"))).detail;
        ASSERT_NE(digest(earlier), digest(later));
        ASSERT_NE(digest(later), digest(third));
        pieces = folder(QStringLiteral("pieces"));
        restore = folder(QStringLiteral("restore"));
    }
    QString folder(const QString& name)
    {
        const QString path = QDir(dataDir()).filePath(name);
        QDir().mkpath(path);
        return path;
    }
    static qint64 fifth(const QString& file) { return QFileInfo(file).size() / 5 + 1; }
    QString control(const QString& name) const { return QDir(dataDir()).filePath(name); }
    // The digest of what the pieces merge to; empty when they do not merge.
    QByteArray merged(const QString& from)
    {
        const auto out = BackupBook::merge(from, restore);
        if (!out.done())
            return out.message.toUtf8();
        const QByteArray d = digest(out.detail);
        QFile::remove(out.detail);
        return d;
    }
    QStringList splitFiles() const
    {
        QStringList names{QStringLiteral("PS")};
        for (int i = 1; i <= 5; ++i)
            names << BackupBook::pieceName(5, i);
        names.sort();
        return names;
    }

    QString earlier, later, third, pieces, restore;
};

// While one copy of the program splits into a folder or merges into one, another copy's split or
// merge there is refused with the folder named, and takes nothing of the first one's files for
// leftovers: the first one ends whole, or, killed, leaves the earlier split whole.
TEST_F(BackupPiecesTest, ASecondSplitOrMergeIntoAFolderInUseIsRefused)
{
    const QString otherPieces = folder(QStringLiteral("other-pieces"));
    ASSERT_TRUE(BackupBook::split(earlier, otherPieces, fifth(earlier)).done());
    struct Case {
        const char* what;
        bool firstSplits;     // else it merges the other pieces into the restore folder
        bool firstIsKilled;   // while it waits, after the second is refused
        std::function<Outcome<QString>()> second;
        QString refusedFolder;
    };
    auto splitThird = [&](const QString& into) {
        return [this, into] {
            const auto out = BackupBook::split(third, into, fifth(third));
            return out.done() ? Outcome<QString>::success() : Outcome<QString>::refused(out.message);
        };
    };
    const Case cases[] = {
        {"a split into the folder a split writes", true, false, splitThird(pieces), pieces},
        {"a merge of the pieces a split writes", true, false, [&] { return BackupBook::merge(pieces, restore); }, pieces},
        {"a split into the folder a split writes, the first then killed", true, true, splitThird(pieces), pieces},
        {"a merge into the folder a merge writes", false, false, [&] { return BackupBook::merge(pieces, restore); }, restore},
        {"a split into the folder a merge writes", false, false, splitThird(restore), restore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(pieces).removeRecursively() && QDir(restore).removeRecursively());
        folder(QStringLiteral("pieces"));
        folder(QStringLiteral("restore"));
        ASSERT_TRUE(BackupBook::split(earlier, pieces, fifth(earlier)).done());
        QFile::remove(control(QStringLiteral("holding")));
        QFile::remove(control(QStringLiteral("release")));
        // The first copy waits with its work half done: a split with two pieces staged, a merge
        // with its file written and not yet named.
        const QStringList hold{QStringLiteral("hold"), control(QStringLiteral("holding")), control(QStringLiteral("release"))};
        OtherCopy first(c.firstSplits ? QStringList{QStringLiteral("split"), later, pieces, QString::number(fifth(later)),
                                                    QStringLiteral("hold"), BackupBook::pieceName(5, 3),
                                                    control(QStringLiteral("holding")), control(QStringLiteral("release"))}
                                      : QStringList{QStringLiteral("merge"), otherPieces, restore} + hold);
        ASSERT_TRUE(OtherCopy::waitFor(control(QStringLiteral("holding"))));

        const auto second = c.second();
        EXPECT_TRUE(second.wasRefused());
        EXPECT_EQ(second.message, busy(c.refusedFolder));

        if (c.firstIsKilled) {
            first.kill();
            // The next split or merge into the folder finds the earlier split whole.
            EXPECT_EQ(merged(pieces), digest(earlier));
            EXPECT_EQ(filesIn(pieces), splitFiles());
            continue;
        }
        writeAll(control(QStringLiteral("release")), "go");
        QString said;
        EXPECT_TRUE(first.finished(&said)) << said.toStdString();
        if (c.firstSplits) {
            EXPECT_EQ(filesIn(pieces), splitFiles());
            EXPECT_EQ(merged(pieces), digest(later));
        } else {
            const QString file = QDir(restore).filePath(QFileInfo(earlier).fileName());
            EXPECT_EQ(said, file + QStringLiteral("合并完成!"));
            EXPECT_EQ(filesIn(restore), QStringList{QFileInfo(earlier).fileName()});
            EXPECT_EQ(digest(file), digest(earlier));
        }
    }
}

// A split killed at any rename that puts its files in place, where each file of an earlier split
// is moved aside before the new one takes its name: the next merge finds the new split finished
// whole, and the next split first finishes it and then takes its place. A split killed while it
// still writes its files leaves the earlier split as it was. Nothing of either is ever lost.
TEST_F(BackupPiecesTest, ASplitKilledAtAnyRenameIsFinishedByTheNextSplitOrMerge)
{
    struct Kill {
        QString what;
        QStringList how; // the helper's options
        QString stands;  // the file the pieces then merge to
        QString lost;    // a file of the new split lost after the kill (a damaged disk)
    };
    std::vector<Kill> kills{
        {QStringLiteral("while writing the third piece"), {QStringLiteral("kill-at"), BackupBook::pieceName(5, 3)}, earlier, {}},
        {QStringLiteral("while writing the manifest"), {QStringLiteral("kill-at"), QStringLiteral("PS")}, earlier, {}},
        // Without every new piece the put-in-place cannot be finished: it is undone.
        {QStringLiteral("after rename 3, a staged piece then lost"), {QStringLiteral("kill-after-rename"), QStringLiteral("3")},
         earlier, BackupBook::pieceName(5, 5) + QStringLiteral(".splitting")},
    };
    // Six files each moved aside and then replaced: twelve renames, killed before the first and
    // after each.
    for (int k = 0; k <= 12; ++k)
        kills.push_back({QStringLiteral("after rename %1").arg(k), {QStringLiteral("kill-after-rename"), QString::number(k)}, later, {}});

    for (const Kill& kill : kills) {
        for (const bool nextIsSplit : {false, true}) {
            SCOPED_TRACE((kill.what + (nextIsSplit ? QStringLiteral(", then a split") : QStringLiteral(", then a merge"))).toStdString());
            ASSERT_TRUE(QDir(pieces).removeRecursively());
            folder(QStringLiteral("pieces"));
            ASSERT_TRUE(BackupBook::split(earlier, pieces, fifth(earlier)).done());
            OtherCopy killed(QStringList{QStringLiteral("split"), later, pieces, QString::number(fifth(later))} + kill.how);
            ASSERT_TRUE(killed.killed());
            if (!kill.lost.isEmpty()) {
                ASSERT_TRUE(QFile::remove(QDir(pieces).filePath(kill.lost)));
            }
            if (nextIsSplit) {
                const auto out = BackupBook::split(third, pieces, fifth(third));
                ASSERT_TRUE(out.done()) << out.message.toStdString();
                EXPECT_EQ(merged(pieces), digest(third));
            } else {
                EXPECT_EQ(merged(pieces), digest(kill.stands));
            }
            // Nothing staged or kept aside is left once the folder is settled.
            EXPECT_EQ(filesIn(pieces), splitFiles());
        }
    }
}

// Every line of the manifest is checked, and each piece's size against its line, before anything
// is written: a damaged one is refused at once, telling which line, and the merge never starts.
TEST_F(BackupPiecesTest, AMergeRefusesADamagedManifestBeforeWritingAnything)
{
    const qint64 size = QFileInfo(earlier).size();
    const qint64 piece = size / 3 + 1;
    ASSERT_EQ(BackupBook::split(earlier, pieces, piece).detail.count, 3);
    const QString ps = QDir(pieces).filePath(QStringLiteral("PS"));
    const QByteArray good = readAll(ps);
    // The lines as written: count, name, whole, then a line a piece.
    const QStringList lines = QString::fromUtf8(good).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6);
    auto field = [&](int line, int at) { return lines[line].split(u' ')[at]; };
    const qint64 last = size - 2 * piece;
    auto damaged = [&](const QString& how) { return manifestDamaged(pieces, how); };

    using Edit = std::function<void(QStringList&)>;
    auto set = [](int line, int at, const QString& value) -> Edit {
        return [=](QStringList& l) {
            QStringList f = l[line].split(u' ');
            f[at] = value;
            l[line] = f.join(u' ');
        };
    };
    struct Case {
        const char* what;
        Edit edit;
        QString message;
    };
    const Case cases[] = {
        {"whole 0", set(2, 1, QStringLiteral("0")), damaged(QStringLiteral("各分块大小之和为 %1 字节，与文件大小 0 字节不符").arg(size))},
        {"whole negative", set(2, 1, QStringLiteral("-4096")), damaged(QStringLiteral("文件大小“-4096”不是正确的字节数"))},
        {"whole not a number", set(2, 1, QStringLiteral("abc")), damaged(QStringLiteral("文件大小“abc”不是正确的字节数"))},
        {"whole one byte more", set(2, 1, QString::number(size + 1)),
         damaged(QStringLiteral("各分块大小之和为 %1 字节，与文件大小 %2 字节不符").arg(size).arg(size + 1))},
        {"a piece of 0 bytes", set(4, 2, QStringLiteral("0")), damaged(QStringLiteral("分块 2 的大小“0”不是正确的字节数"))},
        {"a piece of negative size", set(4, 2, QStringLiteral("-1")), damaged(QStringLiteral("分块 2 的大小“-1”不是正确的字节数"))},
        {"a piece larger than its file, the whole to match",
         [&](QStringList& l) {
             set(5, 2, QString::number(last + 10))(l);
             set(2, 1, QString::number(size + 10))(l);
         },
         QStringLiteral("分块文件 %1 有 %2 字节，分块清单记为 %3 字节，未写入任何文件。")
             .arg(BackupBook::pieceName(3, 3))
             .arg(last)
             .arg(last + 10)},
        {"count 0", set(0, 1, QStringLiteral("0")), damaged(QStringLiteral("分块数“0”不是正整数"))},
        {"count not a number", set(0, 1, QStringLiteral("x")), damaged(QStringLiteral("分块数“x”不是正整数"))},
        {"count more than the pieces listed", set(0, 1, QStringLiteral("4")), damaged(QStringLiteral("分块数为 4，列出的分块却有 3 个"))},
        {"a piece's line missing", [](QStringList& l) { l.removeAt(5); }, damaged(QStringLiteral("分块数为 3，列出的分块却有 2 个"))},
        {"pieces out of order", [](QStringList& l) { l.swapItemsAt(3, 4); }, damaged(QStringLiteral("第 4 行的分块序号“2”应为 1"))},
        {"a digest that is none", set(3, 3, QStringLiteral("zz")), damaged(QStringLiteral("第 4 行的校验值不正确"))},
        {"the whole's line twice", [](QStringList& l) { l.insert(3, l[2]); }, damaged(QStringLiteral("第 4 行重复给出了“whole”"))},
        {"a line of something else", [](QStringList& l) { l.insert(1, QStringLiteral("size 12")); },
         damaged(QStringLiteral("第 2 行“size 12”无法识别"))},
        {"a name that leaves the folder", set(1, 1, QStringLiteral("../x.db")), damaged(QStringLiteral("文件名“../x.db”不是单独的文件名"))},
    };
    ASSERT_EQ(field(2, 1), QString::number(size));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList edited = lines;
        c.edit(edited);
        writeAll(ps, (edited.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        std::vector<std::pair<qint64, qint64>> told;
        const auto out = BackupBook::merge(pieces, restore, [&](qint64 done, qint64 total) {
            told.emplace_back(done, total);
            return true;
        });
        EXPECT_TRUE(out.wasRefused());
        EXPECT_EQ(out.message, c.message);
        // Refused before the copy began: not a byte of it written, no progress to show.
        EXPECT_TRUE(told.empty());
        EXPECT_TRUE(filesIn(restore).isEmpty()) << filesIn(restore).join(u' ').toStdString();
    }
    // The manifest as written merges.
    writeAll(ps, good);
    EXPECT_EQ(merged(pieces), digest(earlier));
}
