#pragma once
#include "common/Outcome.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace morvane {

class Session;

inline constexpr int CompanyFieldCount = 5; // GSMC, DZ, FR, DH, YB
using CompanyFields = std::array<QString, CompanyFieldCount>;

// The open set's YHZL row as the settings window shows it.
struct CompanySettings {
    bool hasRow = false;
    CompanyFields company;
    bool defaultFolder = true; // no DRIVER yet, or DIR is the default folder
    QString folder;            // DIR when a folder of the user's choice
};

// What the settings window saves.
struct SettingsInput {
    CompanyFields company;
    bool defaultFolder = true;
    QString folder;
    QString quantityPattern;
    QString moneyPattern;
    QStringList captions; // the ten slip captions in file order, as typed
};

struct SaveResult {
    bool restartOffered = false;
    QStringList filesWritten; // names as written in the data folder
};

struct ReportTemplate {
    QString name; // BBXX.BM
    QString key;  // BBXX.BT
};

// Restores one template's working workbook from its pristine copy; false when it could not.
using TemplateRestorer = std::function<bool(const QString& key)>;

// The system settings: the number patterns and slip captions in the data folder's settings
// files (read once at start, so a change takes effect at the next start), the company row and
// backup folder of the open set in YHZL, and the report templates listed in BBXX.
class SettingsBook {
public:
    explicit SettingsBook(Session& session) : session_(session) {}

    static const QStringList& patterns(); // "0" .. "0.0000"
    // A pattern that is not one of the five reads as "0.00".
    static QString offeredPattern(const QString& pattern);
    // A typed amount pattern, blanks around it aside, when it is one the rounding knows; nothing
    // for any other text, which would be read as "0.00" at the next start.
    static std::optional<QString> typedMoneyPattern(const QString& typed);
    QString defaultBackupFolder() const;
    // The mount root of a folder, kept in DRIVER.
    static QString mountRoot(const QString& folder);

    Outcome<CompanySettings> load();
    Outcome<std::vector<ReportTemplate>> templates();

    // Refuses an amount pattern that is not one of the five before anything is written. Writes
    // YHZL in one transaction, then the pattern files that differ from the patterns in
    // force, then xiaopiao. The restart is offered when a company field differs from what was
    // loaded, a pattern from the one in force, or a caption, blanks around it aside, from the
    // caption in force.
    Outcome<SaveResult> save(const SettingsInput& input, const CompanyFields& loaded);

    // Each key must be a bare name; those that could not be restored are named in the refusal.
    Outcome<> restoreTemplates(const std::vector<ReportTemplate>& ticked, const TemplateRestorer& restore);

    static QString invalidFolderMessage() { return QStringLiteral("请选择有效的备份目录"); }
    static QString invalidMoneyPatternMessage(const QString& typed)
    {
        constexpr int Longest = 24; // a long paste is not repeated whole
        const QString shown = typed.size() > Longest ? typed.left(Longest) + QStringLiteral("…") : typed;
        return QStringLiteral("金额保留位数“%1”无效：只能是 0、0.0、0.00、0.000 或 0.0000，请重新选择或输入！").arg(shown);
    }
    static QString restartQuestion() { return QStringLiteral("重新启动新的设置才能生效,您现在重新启动吗?"); }
    static QString restoreQuestion() { return QStringLiteral("你真的要还原你选择的报表吗?,一旦还原将恢复初始报表!"); }
    static QString restoredMessage() { return QStringLiteral("你所有选的报表,已成功还原"); }
    static QString notRestoredPrefix() { return QStringLiteral("以下报表未能还原："); }

private:
    Session& session_;
};

} // namespace morvane
