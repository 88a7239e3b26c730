/*
 * Builds the program's fixed command list, the menu-bar tree, the navigation-bar popup entries and
 * the table from entry names to operator rights. Each is built once on first use and kept in a
 * function-local static. The tree and the popups refer to commands by name, and item() copies each
 * caption from the command of that name. Access checks combine rightFor with ancestors: a command
 * is open only when its own entry and every menu above it in the tree are open. Name lookups are
 * exact and case-sensitive.
 */
#include "shell/CommandTable.h"

#include "ledger/Kinds.h"

#include <QHash>

namespace morvane {

namespace {

using K = CommandKind;
// Builds a Window-kind command from UTF-8 literals. An empty log means no operation-log line, kind
// 0 means the window gets no kind, and an empty windowCaption leaves the window's own caption.
CommandDef win(const char* name, const char* caption, const char* window, const char* log = "", int kind = 0,
               const char* windowCaption = "")
{
    CommandDef d;
    d.name = QString::fromUtf8(name);
    d.caption = QString::fromUtf8(caption);
    d.kind = K::Window;
    d.window = QString::fromUtf8(window);
    d.logText = QString::fromUtf8(log);
    d.windowKind = kind;
    d.windowCaption = QString::fromUtf8(windowCaption);
    return d;
}

// Builds a command of a non-window kind; window, windowKind and windowCaption keep their defaults
// (empty, 0, empty).
CommandDef special(const char* name, const char* caption, CommandKind kind, const char* log = "")
{
    CommandDef d;
    d.name = QString::fromUtf8(name);
    d.caption = QString::fromUtf8(caption);
    d.kind = kind;
    d.logText = QString::fromUtf8(log);
    return d;
}

// commands() returns commands in this order, and find returns the first one with a given name, so
// a second entry under the same name could never be found. Some windows serve several commands and
// are told apart only by windowKind: FrmRKCXBB opens with 102 for RKCZBB and 101 for CLCKCXBB, and
// FrmRkgysbb opens with 103 or 104.
std::vector<CommandDef> buildCommands()
{
    std::vector<CommandDef> c = {
        // 系统设置
        win("CLSZ", "材料设置", "FrmClsz", "设置材料信息"),
        win("GYSSZ", "供应商设置", "FormGYSSZ", "设置供应商"),
        win("LLDWSZ", "耗料单位设置", "FrmLldw", "设置领料单位"),
        win("XTCSSZ", "系统信息设置", "FrmXtcssz", "设置系统信息"),
        win("CZYSZ", "操作员设置", "FrmCzyQx"),
        win("a", "账务初始化", "FrmZwcsh", "设置账务初始化信息"),
        special("DHT", "导航条", K::NavToggle),
        // 工程计划
        win("JHTX", "计划填写单", "FJHTXD"),
        win("gccx", "工程计划查询", "Fgccx"),
        // 入库业务
        win("CGRKD", "采购入库单", "FrmCgrkd", "采购入库单填写"),
        win("DBRKD", "调拨入库单", "FrmDbrkd", "调拨入库单填写"),
        win("ZGRKD", "暂估入库单", "FrmZgrkd", "暂估入库单填写"),
        win("JGRKD", "甲方供给入库单", "FrmJgrkd", "甲方供给入库单填写"),
        win("CGTHD", "采购退货单", "FrmCgthd", "采购退货单填写"),
        win("DBTHD", "调拨退货单", "FrmDbthd", "调拨入库退货单填写"),
        win("ZGTHD", "暂估退货单", "FrmZgthd", "暂估入库退货单填写"),
        win("JGTHD", "甲方供给退货单", "FrmJgthd", "甲方供给退货单填写"),
        // 出库业务
        win("LLDTX", "领料单填写", "FormLLDTX", "领料出库单填写", 1),
        win("LLDTH", "领料单退货", "FormLLTHDTX", "领料出库退货单填写", 1, "领料出库退货单填写"),
        win("DBCKDTX", "调拨单填写", "FormDBCKDTX", "调拨出库单填写", 2),
        win("DBCKDTH", "调拨单退货", "FormDBTHDTX", "调拨出库退货单填写", 2, "调拨出库退货单填写"),
        // 直进直出 is a top-level command
        win("ZJZC", "直进直出", "FrmZjzc", "直进直出单填写"),
        // 周转料具
        win("ZLYW", "租赁业务", "Forzl", "租赁单填写"),
        win("HZYW", "还租业务", "Forhz", "还租业务处理"),
        // 账务处理
        win("RKDZ", "入  库  登  帐", "FrmRkdz", "入库单登账"),
        win("THDQBDZ", "退  货  登  账", "FrmThdz", "入库退货单登账"),
        win("LLDDZ", "领 料 单 登 账", "FormLLDDZ", "领料出库单登账", 1),
        win("LLTHDJZ", "领料退货单登账", "FormLLTHDDZ", "领料出库退货单记帐", 1, "领料出库退货单记帐"),
        win("DBDDZ", "调 拨 单 登 账", "FormDBDDZ", "调拨出库单登账", 2),
        win("DBTHDDZ", "调拨退库单登账", "FormDBTHDDZ", "调拨出库退货单登帐", 2, "调拨出库退货单记帐"),
        win("ZJZCDZ", "直进直出登帐", "FrmZjzcdz"),
        win("RKCZ", "入  库  冲  帐", "FrmRkcz", "入库单冲帐"),
        win("LLDCZ", "领 料 单 冲 帐", "FormLLDCZ", "领料出库单冲帐", 1, "领料出库单冲帐窗体"),
        win("DDBDCZ", "调 拨 单 冲 帐", "FormDBDCZ", "调拨出库退货单冲帐", 2, "调拨出库单冲帐窗体"),
        win("ZJZCC", "直进直出冲帐", "Fzjzccz"),
        win("GYSFK", "供应商付款", "FrmGYSQK", "供应商付款"),
        win("CLSJCL", "数据处理", "FDZ"),
        win("ZLHK", "租赁还款", "Fzlhk"),
        special("YJCL", "月结处理", K::MonthEnd, "月结处理"),
        win("QXJZ", "取消记账", "FrmQxjz", "入库单冲帐"),
        // 库存盘点 is a top-level command
        win("KCPD", "库存盘点", "FormKCPD", "库存盘点"),
        // 信息查询
        win("TJCX", "条件查询", "FormTJCXCT"),
        win("PMCX", "按品名查询", "FormPMCXCT"),
        // 统计报表
        win("JXCMX", "收支存明细报表", "FrmJxcmx"),
        win("JXCHZ", "收支存汇总报表", "FrmJxchz"),
        win("LDZCQDB", "流动资产清点表", "FrmBBkcqd"),
        win("GYSQK", "供应商欠款报表", "FrmRq"),
        win("RKCZBB", "材料入库查询报表", "FrmRKCXBB", "", 102),
        win("CLCKCXBB", "材料出库查询报表", "FrmRKCXBB", "", 101),
        win("GYSGHQK", "供应商供货情况", "FrmRkgysbb", "", 103),
        win("LLDWLLQK", "领料单位领料情况", "FrmRkgysbb", "", 104),
        win("CLDBBB", "材料调拨报表", "FrmBBdbb"),
        special("CLXHJHDBB", "材料消耗与计划数比较报表", K::NoCommand),
        win("zlb", "租赁报表", "Fzlbb"),
        win("CLLSZ", "材料流水帐", "FrmCllsz"),
        win("qdb", "材料清点表", "PD"),
        win("DBB", "计划与实际消耗数量对比表", "FXJHSL"),
        // 汇总报表
        win("ZTJXCMX", "收支存明细表", "FXJXCZ"),
        win("ZTJXCHZ", "收支存汇总表", "FrmZtjxcmx"),
        win("ZTLDZCQD", "流动资产清点表", "FrmZtKcpd"),
        win("ZTGYSQK", "供应商欠款表", "FrmZtGysqk"),
        win("ZTCLRKCX", "材料入库查询报表", "FXRKHZ", "", 1, "材料入库汇总表"),
        win("ZTCLCKCX", "材料出库查询报表", "FXRKHZ", "", 2, "材料出库汇总表"),
        // 上缴报表 (hidden)
        win("CLSZC", "材料收、支、存平衡表", "FxJDCL", "", 1, "材料收 支 存资金平衡表"),
        win("WZQCTJB", "物资盘点清查统计表", "PD"),
        win("jdb", "季度材料采购情况统计表", "FxJDCL", "", 2, "季度材料统计表"),
        win("YFWZXHBB", "月份物资消耗统计表", "FrmXHTJ"),
        // 系统管理
        win("SJBF", "数据备份", "FXBF"),
        win("RZLL", "日志浏览", "FrmCzrz"),
        // 帮助
        special("xihelp", "系统帮助", K::HelpTopics),
        special("help", "帮助使用", K::HelpUsage),
        // 关于...
        special("ZTZX", "账套注销", K::ChangeSet),
        special("zhuxiao", "系统注销", K::LogOff),
        win("aboutsys", "关于系统", "frmAbout"),
        special("exit", "退出系统", K::Exit),
    };
    // The flag is set by matching names after the list is built, so renaming either of these two
    // entries silently drops it.
    for (CommandDef& d : c)
        if (d.name == QStringLiteral("ZTCLRKCX") || d.name == QStringLiteral("ZTCLCKCX"))
            d.captionAfterShow = true;
    return c;
}

// A depth-0 menu of the bar; hidden is true only for SJBB.
MenuEntry menu(const char* name, const char* caption, bool hidden = false)
{
    return {0, MenuEntry::Menu, QString::fromUtf8(name), QString::fromUtf8(caption), hidden};
}
// A depth-1 submenu. The items after it at depth 2 belong to it until the next shallower entry.
MenuEntry sub(const char* name, const char* caption) { return {1, MenuEntry::Menu, QString::fromUtf8(name), QString::fromUtf8(caption)}; }
// Calls find, which builds commands() on first use. A name with no command gets an empty caption
// instead of failing.
MenuEntry item(int depth, const char* name, bool hidden = false)
{
    const CommandDef* d = CommandTable::find(QString::fromUtf8(name));
    return {depth, MenuEntry::Item, QString::fromUtf8(name), d ? d->caption : QString(), hidden};
}
// A command placed directly on the bar at depth 0, as ZJZC and KCPD are.
MenuEntry top(const char* name) { return item(0, name); }
// Separators carry a name but no caption; ancestors never matches a separator by its name.
MenuEntry sep(int depth, const char* name) { return {depth, MenuEntry::Separator, QString::fromUtf8(name), QString()}; }

// The tree is flat. Each entry's parent is the nearest earlier Menu entry exactly one level
// shallower, which is how ancestors walks it. So every item must come after its menu, at one more
// depth. For example, item(2, "CGRKD") belongs to sub "RKDTX", which belongs to menu "RKYW".
std::vector<MenuEntry> buildMenuTree()
{
    return {
        menu("XTSZ", "系统设置"), item(1, "CLSZ"), item(1, "GYSSZ"), item(1, "LLDWSZ"), item(1, "XTCSSZ"),
        item(1, "CZYSZ"), item(1, "a"), item(1, "DHT"),
        menu("GCJH", "工程计划"), item(1, "JHTX"), item(1, "gccx"),
        menu("RKYW", "入库业务"), sub("RKDTX", "入库单填写"), item(2, "CGRKD"), item(2, "DBRKD"), item(2, "ZGRKD"),
        item(2, "JGRKD"), sub("THDTX", "入库退货单填写"), item(2, "CGTHD"), item(2, "DBTHD"), item(2, "ZGTHD"),
        item(2, "JGTHD"),
        menu("CKYW", "出库业务"), item(1, "LLDTX"), item(1, "LLDTH"), item(1, "DBCKDTX"), item(1, "DBCKDTH"),
        top("ZJZC"),
        menu("ZZLJ", "周转料具"), item(1, "ZLYW"), item(1, "HZYW"),
        menu("ZQCL", "账务处理"), sub("DZCL", "登账处理"), item(2, "RKDZ"), item(2, "THDQBDZ"), item(2, "LLDDZ"),
        item(2, "LLTHDJZ"), item(2, "DBDDZ"), item(2, "DBTHDDZ"), item(2, "ZJZCDZ"), sub("CZCL", "冲帐处理"),
        item(2, "RKCZ"), item(2, "LLDCZ"), item(2, "DDBDCZ"), item(2, "ZJZCC"), item(1, "GYSFK"), item(1, "CLSJCL"),
        item(1, "ZLHK"), item(1, "YJCL"), item(1, "QXJZ"),
        top("KCPD"),
        menu("CX", "信息查询"), item(1, "TJCX"), item(1, "PMCX"),
        menu("TJBB", "统计报表"), item(1, "JXCMX"), item(1, "JXCHZ"), item(1, "LDZCQDB"), item(1, "GYSQK"),
        item(1, "RKCZBB"), item(1, "CLCKCXBB"), item(1, "GYSGHQK"), item(1, "LLDWLLQK"), item(1, "CLDBBB"),
        item(1, "CLXHJHDBB", true), item(1, "zlb"), item(1, "CLLSZ"), item(1, "qdb"), item(1, "DBB"),
        menu("HZBB", "汇总报表"), item(1, "ZTJXCMX"), item(1, "ZTJXCHZ"), item(1, "ZTLDZCQD"), item(1, "ZTGYSQK"),
        item(1, "ZTCLRKCX"), item(1, "ZTCLCKCX"),
        menu("SJBB", "上缴报表", true), item(1, "CLSZC"), item(1, "WZQCTJB"), item(1, "jdb"), item(1, "YFWZXHBB"),
        menu("XTGL", "系统管理"), item(1, "SJBF"), item(1, "RZLL"),
        menu("h", "帮助"), item(1, "xihelp"), item(1, "help"),
        menu("about", "关于..."), item(1, "ZTZX"), item(1, "zhuxiao"), sep(1, "JG9"), item(1, "aboutsys"),
        sep(1, "JG8"), item(1, "exit"),
    };
}

// The other pop overloads end here. Depth 1 places the entry inside the popup submenu that
// precedes it.
PopupEntry pop(const char* popup, const char* name, const QString& caption, const char* command, int depth = 0)
{
    return {QString::fromUtf8(popup), depth, MenuEntry::Item, QString::fromUtf8(name), caption, QString::fromUtf8(command)};
}
// Takes a UTF-8 literal caption and converts it.
PopupEntry pop(const char* popup, const char* name, const char* caption, const char* command, int depth = 0)
{
    return pop(popup, name, QString::fromUtf8(caption), command, depth);
}
// An entry captioned with the voucher kind it opens.
PopupEntry pop(const char* popup, const char* name, ledger::Kind kind, const char* command)
{
    return pop(popup, name, ledger::kindText(kind), command);
}
// Separators have neither a caption nor a command.
PopupEntry popSep(const char* popup, const char* name)
{
    return {QString::fromUtf8(popup), 0, MenuEntry::Separator, QString::fromUtf8(name), QString(), QString()};
}
// A submenu has a caption but no command; the depth-1 entries that follow belong to it.
PopupEntry popSub(const char* popup, const char* name, const char* caption)
{
    return {QString::fromUtf8(popup), 0, MenuEntry::Menu, QString::fromUtf8(name), QString::fromUtf8(caption), QString()};
}

// Each entry's command names its twin in commands(). Rights, however, are looked up by the popup
// entry's own name (for example "CGRKD1"), not by the twin's name. In POPUP4, LLDZ and LLTHDZ are
// submenus holding the depth-1 entries listed after them.
std::vector<PopupEntry> buildPopups()
{
    using ledger::Kind;
    return {
        pop("POPUP1", "CGRKD1", Kind::PurchaseReceipt, "CGRKD"), pop("POPUP1", "DBRKD1", Kind::TransferReceipt, "DBRKD"),
        pop("POPUP1", "ZGRKD1", Kind::ProvisionalReceipt, "ZGRKD"), pop("POPUP1", "JGRKD1", Kind::ClientSupplied, "JGRKD"),
        popSep("POPUP1", "JG3"), pop("POPUP1", "LLD", "领 料 单", "LLDTX"), pop("POPUP1", "DBCK", Kind::TransferIssue, "DBCKDTX"),
        popSep("POPUP1", "JG7"), pop("POPUP1", "ZJZC1", "直进直出", "ZJZC"),
        pop("POPUP2", "CGTHD1", Kind::PurchaseReturn, "CGTHD"), pop("POPUP2", "DBTHD1", Kind::TransferReturn, "DBTHD"),
        pop("POPUP2", "ZGTHD1", Kind::ProvisionalReturn, "ZGTHD"), pop("POPUP2", "JGTHD1", Kind::ClientReturn, "JGTHD"),
        pop("POPUP3", "LLTHD1", Kind::RequisitionReturn, "LLDTH"),
        // The transfer issue's return is captioned as the menu has it, not by its kind's name.
        pop("POPUP3", "DBTKD1", "调拨退货", "DBCKDTH"), // caption, not a kind
        pop("POPUP4", "RKDZ1", "入 库 登 账", "RKDZ"), pop("POPUP4", "THDZ1", "入库退货登账", "THDQBDZ"),
        popSep("POPUP4", "JG4"), popSub("POPUP4", "LLDZ", "领料登账"),
        pop("POPUP4", "LLDZT1", "领 料 登 账", "LLDDZ", 1), pop("POPUP4", "DBLLDZT1", "调拨领料登账", "DBDDZ", 1),
        popSub("POPUP4", "LLTHDZ", "领料退货登账"), pop("POPUP4", "LLTHDZT1", "领料退货登账", "LLTHDJZ", 1),
        pop("POPUP4", "DBLLTHDZ1", "调拨退货登账", "DBTHDDZ", 1),
        pop("POPUP5", "RKCZ1", "入 库 冲 帐", "RKCZ"), popSep("POPUP5", "JG5"),
        pop("POPUP5", "LLCZ1", "领 料 冲 帐", "LLDCZ"), pop("POPUP5", "DBLLCZ1", "调拨领料冲帐", "DDBDCZ"),
        pop("POPUP5", "ZJZCC1", "直进直出冲帐", "ZJZCC"),
    };
}

// Keys come from both the menu tree and the popups. For example, menu "RKYW" and popup entry
// "CGRKD1" share Right::RKYW. QHash::insert replaces an existing key, so a name listed under two
// rights would keep the later one. A name listed nowhere is governed by no right.
const QHash<QString, Right>& rightTable()
{
    static const QHash<QString, Right> table = [] {
        QHash<QString, Right> t;
        // Inserts each name with the same right.
        auto set = [&t](Right r, std::initializer_list<const char*> names) {
            for (const char* n : names)
                t.insert(QString::fromUtf8(n), r);
        };
        set(Right::RKYW, {"RKYW", "CGRKD1", "DBRKD1", "ZGRKD1", "JGRKD1", "CGTHD1", "DBTHD1", "ZGTHD1", "JGTHD1"});
        set(Right::CKYW, {"CKYW", "LLD", "DBCK", "LLTHD1", "DBTKD1"});
        set(Right::CLSZ, {"CLSZ"});
        set(Right::GYSSZ, {"GYSSZ"});
        set(Right::LLDWSZ, {"LLDWSZ"});
        set(Right::XTSZ, {"XTCSSZ"});
        set(Right::CZYSZ, {"CZYSZ"});
        set(Right::CXBB, {"CX", "TJBB", "HZBB"});
        set(Right::YJCL, {"YJCL"});
        set(Right::QXJZ, {"QXJZ", "KCPD"});
        set(Right::GYSHK, {"GYSFK"});
        set(Right::DZCL, {"DZCL", "RKDZ1", "THDZ1", "LLDZT1", "DBLLDZT1", "LLTHDZT1", "DBLLTHDZ1"});
        set(Right::CZCL, {"CZCL", "RKCZ1", "LLCZ1", "DBLLCZ1", "ZJZCC1"});
        set(Right::ZJZC, {"ZJZC", "ZJZC1"});
        return t;
    }();
    return table;
}

} // namespace

namespace CommandTable {

// Built on the first call. The returned reference stays valid for the rest of the program, and so
// do pointers into it.
const std::vector<CommandDef>& commands()
{
    static const std::vector<CommandDef> all = buildCommands();
    return all;
}

// A linear scan that returns a pointer into the static vector. It gives nullptr when no command
// has exactly that name; for example, "cgrkd" does not find "CGRKD".
const CommandDef* find(const QString& name)
{
    for (const CommandDef& d : commands())
        if (d.name == name)
            return &d;
    return nullptr;
}

// Built on first call and never changed afterwards.
const std::vector<MenuEntry>& menuTree()
{
    static const std::vector<MenuEntry> tree = buildMenuTree();
    return tree;
}

// Built on first call and never changed afterwards.
const std::vector<PopupEntry>& popups()
{
    static const std::vector<PopupEntry> all = buildPopups();
    return all;
}

// nullopt means no right governs the entry, and entryOpen treats that entry as open.
std::optional<Right> rightFor(const QString& entryName)
{
    const auto& t = rightTable();
    auto it = t.constFind(entryName);
    if (it == t.constEnd())
        return std::nullopt;
    return it.value();
}

// Takes the first non-separator entry with the name. It then walks backwards to the nearest Menu
// one level up, and from there the next level up, until depth 0. For "CGRKD" at depth 2 it meets
// sub "RKDTX" (depth 1), then menu "RKYW" (depth 0), giving {"RKDTX", "RKYW"}. A top-level entry,
// a popup entry name, or an unknown name gives an empty list.
std::vector<QString> ancestors(const QString& entryName)
{
    const auto& tree = menuTree();
    for (size_t i = 0; i < tree.size(); ++i) {
        if (tree[i].name != entryName || tree[i].type == MenuEntry::Separator)
            continue;
        std::vector<QString> out;
        int depth = tree[i].depth;
        // j-- > 0 tests before decrementing, so j runs from i-1 down to 0 without wrapping the
        // unsigned index. The walk stops early once depth reaches 0.
        for (size_t j = i; j-- > 0 && depth > 0;) {
            if (tree[j].depth == depth - 1 && tree[j].type == MenuEntry::Menu) {
                out.push_back(tree[j].name);
                depth = tree[j].depth;
            }
        }
        return out;
    }
    return {};
}

// A governed entry is open only when a rights row was read and holds its right; with rights empty,
// every governed entry is shut.
bool entryOpen(const QString& entryName, const std::optional<OperatorRights>& rights)
{
    const auto right = rightFor(entryName);
    return !right || (rights && rights->has(*right));
}

// For example, "RKDZ" has no right of its own, but its ancestors are "DZCL" (Right::DZCL) and
// "ZQCL" (ungoverned). So it opens only for an operator with DZCL.
bool commandOpen(const QString& name, const std::optional<OperatorRights>& rights)
{
    if (!entryOpen(name, rights))
        return false;
    for (const QString& menu : ancestors(name))
        if (!entryOpen(menu, rights))
            return false;
    return true;
}

// QHash iteration order is unspecified, so the keys are sorted to give callers a stable order.
std::vector<QString> governedEntries()
{
    std::vector<QString> out;
    for (auto it = rightTable().cbegin(); it != rightTable().cend(); ++it)
        out.push_back(it.key());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace CommandTable
} // namespace morvane
