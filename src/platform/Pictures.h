#pragma once
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace morvane {

// The pictures the program ships inside itself (drawn by tools/pictures), and the few that it
// also puts into the data folder because the navigation bar reads them from there by path.
namespace Pictures {

// Large flat buttons of the navigation bar, 64 by 64.
inline constexpr const char* ButtonSystemSettings = ":/pictures/buttons/settings.png";      // 系统信息设置
inline constexpr const char* ButtonMaterial = ":/pictures/buttons/material.png";            // 材料设置
inline constexpr const char* ButtonSupplier = ":/pictures/buttons/supplier.png";            // 供应商设置
inline constexpr const char* ButtonConsumingUnits = ":/pictures/buttons/units.png";         // 领料单位设置
inline constexpr const char* ButtonOpeningBalances = ":/pictures/buttons/opening.png";      // 账务初始化
inline constexpr const char* ButtonVoucherEntry = ":/pictures/buttons/voucher.png";         // 凭单设置
inline constexpr const char* ButtonReceiptReturn = ":/pictures/buttons/receiptreturn.png";  // 入库退货
inline constexpr const char* ButtonPosting = ":/pictures/buttons/posting.png";              // 登账
inline constexpr const char* ButtonIssueReturn = ":/pictures/buttons/issuereturn.png";      // 出库退货
inline constexpr const char* ButtonReversal = ":/pictures/buttons/reversal.png";            // 冲帐
inline constexpr const char* ButtonRentIn = ":/pictures/buttons/rentin.png";                // 租入
inline constexpr const char* ButtonRentReturn = ":/pictures/buttons/rentreturn.png";        // 还租
inline constexpr const char* ButtonSupplierRepayment = ":/pictures/buttons/repayment.png";  // 供应商还款
inline constexpr const char* ButtonMonthEnd = ":/pictures/buttons/monthend.png";            // 月结处理
inline constexpr const char* ButtonRollback = ":/pictures/buttons/rollback.png";            // 取消记帐
inline constexpr const char* ButtonQueryByName = ":/pictures/buttons/queryname.png";        // 品名查询
inline constexpr const char* ButtonConditionalQuery = ":/pictures/buttons/querycondition.png"; // 条件查询
inline constexpr const char* ButtonBackup = ":/pictures/buttons/backup.png";                // 数据备份
inline constexpr const char* ButtonWorkLog = ":/pictures/buttons/worklog.png";              // 工作日志

// Keys of the main window's toolbar, 24 by 24.
inline constexpr const char* ToolbarLogOff = ":/pictures/toolbar/logoff.png";         // 注销
inline constexpr const char* ToolbarNavigation = ":/pictures/toolbar/navigation.png"; // 导航条
inline constexpr const char* ToolbarBackup = ":/pictures/toolbar/backup.png";         // 备份
inline constexpr const char* ToolbarAbout = ":/pictures/toolbar/about.png";           // 关于
inline constexpr const char* ToolbarExit = ":/pictures/toolbar/exit.png";             // 退出

inline constexpr const char* ProgramIcon = ":/pictures/app/morvane.png"; // 64 by 64
inline constexpr const char* Splash = ":/pictures/app/splash.png";       // 460 by 280

// The navigation bar's item pictures 01.JPG to 05.JPG (48 by 48, on the bar's colour).
inline constexpr int NavigationPictureCount = 5;
QString navigationPictureResource(int number); // ":/pictures/BACKPICTURE/0N.JPG", number 1..5
QString navigationPicturePath(const QString& dataDir, int number); // <dataDir>/BACKPICTURE/0N.JPG

// Writes the item pictures into <dataDir>/BACKPICTURE where they are missing; a file already
// there is left as it is. False when the folder or a picture could not be written.
bool installNavigationPictures(const QString& dataDir);

// A resource picture by its full name (":/pictures/...") or by its name under the pictures
// folder ("buttons/settings.png"). A name that does not exist gives a null icon or pixmap.
QIcon icon(const QString& resourceName);
QPixmap pixmap(const QString& resourceName);

// What stands in for a picture that could not be read: a rounded square in the program's
// colours with the caption's first character, so an item is never blank.
QPixmap placeholder(const QString& caption, int size);

} // namespace Pictures
} // namespace morvane
