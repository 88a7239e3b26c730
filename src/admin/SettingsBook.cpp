/*
 * Keeps the system settings in two places. The company details and backup folder go in the open
 * set's YHZL row, and the number patterns and slip captions go in settings files in the data
 * folder. save checks its input before writing anything, writes YHZL in one transaction, and
 * writes the files only after that succeeds, noting which were and were not written. It compares
 * against the session's patterns in force to choose which files to write and whether to offer a
 * restart.
 */
#include "admin/SettingsBook.h"

#include "common/NumberFormat.h"
#include "common/RowShape.h"
#include "common/Session.h"
#include "common/SettingsFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace morvane {

const QStringList& SettingsBook::patterns()
{
    static const QStringList list{QStringLiteral("0"), QStringLiteral("0.0"), QStringLiteral("0.00"),
                                  QStringLiteral("0.000"), QStringLiteral("0.0000")};
    return list;
}

QString SettingsBook::offeredPattern(const QString& pattern)
{
    // Example: "0.000" comes back as it is, while "0.00000" or an empty text comes back as "0.00".
    return patterns().contains(pattern) ? pattern : QStringLiteral("0.00");
}

std::optional<QString> SettingsBook::typedMoneyPattern(const QString& typed)
{
    const QString pattern = typed.trimmed();
    if (!isValidPattern(pattern))
        return std::nullopt;
    return pattern;
}

QString SettingsBook::defaultBackupFolder() const { return QDir(session_.paths.root()).filePath(QStringLiteral("BackUp")); }

QString SettingsBook::mountRoot(const QString& folder)
{
    // QStorageInfo needs an existing path: the nearest existing folder above stands in.
    QString probe = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // Example: for /mnt/disk/backup/new where only /mnt/disk exists, the loop climbs to /mnt/disk
    // and the root of the volume holding it is returned; a path with no existing part climbs to
    // the file system root.
    while (!QFileInfo::exists(probe) && !QDir(probe).isRoot())
        probe = QFileInfo(probe).path();
    return QStorageInfo(probe).rootPath();
}

Outcome<CompanySettings> SettingsBook::load()
{
    return guarded<CompanySettings>([&] {
        CompanySettings s;
        struct Stored {
            CompanyFields company;
            QVariant driver;
            QString dir;
        };
        RowShape<Stored> shape;
        shape.block(QStringLiteral("GSMC, DZ, FR, DH, YB"), CompanyFieldCount, [](Stored& r, const Row& row, int first) {
                 for (int i = 0; i < CompanyFieldCount; ++i)
                     r.company[static_cast<size_t>(i)] = row.value(first + i).toString();
             })
            .value(QStringLiteral("DRIVER"), &Stored::driver)
            .text(QStringLiteral("DIR"), &Stored::dir);
        // Only the first row is read; with no YHZL row the settings load with hasRow false and the
        // default folder.
        const auto rows = session_.DbConnection.rows(QStringLiteral("SELECT %1 FROM YHZL LIMIT 1").arg(shape.columns()));
        if (!rows.empty()) {
            const Stored r = shape.read(rows.front());
            s.hasRow = true;
            s.company = r.company;
            const QString& dir = r.dir;
            // A row never saved by the settings window, or one naming the default folder.
            s.defaultFolder = r.driver.isNull() || r.driver.toString().isEmpty() || dir.isEmpty() ||
                              QDir::cleanPath(dir) == QDir::cleanPath(defaultBackupFolder());
            if (!s.defaultFolder)
                s.folder = dir;
        }
        return Outcome<CompanySettings>::success({}, s);
    });
}

Outcome<std::vector<ReportTemplate>> SettingsBook::templates()
{
    static const RowShape<ReportTemplate> shape{
        {"BM", &ReportTemplate::name}, {"BT", &ReportTemplate::key},
    };
    return readRows<ReportTemplate>(session_.DbConnection, QStringLiteral("SELECT %1 FROM BBXX").arg(shape.columns()), {},
                                    [](const Row& r) { return shape.read(r); });
}

Outcome<SaveResult> SettingsBook::save(const SettingsInput& input, const CompanyFields& loaded)
{
    // The default folder is always BackUp under the data folder, whatever input.folder holds.
    QString folder = input.defaultFolder ? defaultBackupFolder() : QDir::cleanPath(input.folder);
    // An empty or blank choice, or a root folder, is refused before anything is written.
    if (!input.defaultFolder && (input.folder.trimmed().isEmpty() || QDir(folder).isRoot()))
        return Outcome<SaveResult>::refused(invalidFolderMessage());
    const std::optional<QString> money = typedMoneyPattern(input.moneyPattern);
    if (!money)
        return Outcome<SaveResult>::refused(invalidMoneyPatternMessage(input.moneyPattern.trimmed()));
    const QString driver = mountRoot(folder);

    QVariantList values;
    for (const QString& v : input.company)
        values << v;
    // The values follow the column order of both statements below: the five company fields, then
    // DRIVER, then DIR.
    values << driver << folder;
    const Outcome<> stored = guarded<>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        // With no row yet the row is inserted; otherwise the UPDATE has no WHERE and so sets every
        // row in the table.
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM YHZL")).toLongLong() == 0)
            db.exec(QStringLiteral("INSERT INTO YHZL (GSMC, DZ, FR, DH, YB, DRIVER, DIR) VALUES (?, ?, ?, ?, ?, ?, ?)"), values);
        else
            db.exec(QStringLiteral("UPDATE YHZL SET GSMC = ?, DZ = ?, FR = ?, DH = ?, YB = ?, DRIVER = ?, DIR = ?"), values);
        tx.commit();
        return Outcome<>::success();
    });
    // A database failure returns here, before any settings file is written.
    if (!stored.done())
        return Outcome<SaveResult>::failed(stored.message);

    SaveResult result;
    const QString root = session_.paths.root();
    QStringList unwritten;
    auto write = [&](const char* name, const QStringList& lines) {
        const QString file = QString::fromLatin1(name);
        if (SettingsFiles::writeLines(SettingsFiles::pathForWriting(root, file), lines))
            result.filesWritten << file;
        else
            unwritten << file;
    };
    const QString quantity = offeredPattern(input.quantityPattern);
    // A pattern file is written only when its pattern differs from the one in force; the quantity
    // pattern is first mapped to one of the five.
    if (quantity != session_.QtyFormat)
        write("lsws", {quantity});
    if (*money != session_.MoneyFormat)
        write(SettingsFiles::MoneyPattern, {*money});
    QStringList captions = input.captions;
    // The caption file always gets exactly ten lines: a short list is padded with empty captions
    // and any beyond ten are dropped.
    while (captions.size() < 10)
        captions << QString();
    write(SettingsFiles::SlipCaptions, captions.mid(0, 10));

    bool captionChanged = false;
    // Only the typed caption is trimmed, so a caption with blanks around it is no change when the
    // rest equals the caption in force.
    for (int i = 0; i < 10; ++i)
        captionChanged = captionChanged || captions[i].trimmed() != session_.VoucherCaptions.value(i);
    // The restart offer is worked out even when a file could not be written, and it is returned
    // with that failure.
    result.restartOffered = input.company != loaded || quantity != session_.QtyFormat || *money != session_.MoneyFormat ||
                            captionChanged;
    if (!unwritten.isEmpty())
        return Outcome<SaveResult>::failed(QStringLiteral("设置文件无法写入：%1").arg(unwritten.join(QStringLiteral("、"))),
                                           result);
    return Outcome<SaveResult>::success({}, result);
}

Outcome<> SettingsBook::restoreTemplates(const std::vector<ReportTemplate>& ticked, const TemplateRestorer& restore)
{
    QStringList failed;
    for (const ReportTemplate& t : ticked) {
        // A key names a workbook in the data folder, never a path elsewhere.
        const bool bare = !t.key.isEmpty() && !t.key.contains(u'/') && !t.key.contains(u'\\') && t.key != QLatin1String("..") &&
                          t.key != QLatin1String(".");
        // A key that is not bare, a missing restorer or a restorer answering false each put the
        // template's name on the refusal list; the remaining templates are still tried.
        if (!bare || !restore || !restore(t.key))
            failed << t.name;
    }
    if (!failed.isEmpty())
        return Outcome<>::refused(notRestoredPrefix() + failed.join(QStringLiteral("、")));
    return Outcome<>::success(restoredMessage());
}

} // namespace morvane
