/*
 * Turns a button's Chinese caption into an icon: the shortcut key in brackets is cut off, the rest
 * is looked up in a fixed table, and the icon theme is asked for the name found there. When the
 * theme has no such icon, the same table row names a picture of the running style instead. The
 * theme is settled on the first request, before the first lookup, and is not chosen again in the
 * process. A QApplication must exist by then, since its style supplies the substitute pictures.
 */
#include "platform/ui/caption_icons.h"

#include <QApplication>
#include <QHash>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>

namespace platform::ui {

namespace {

// One table row. The name is a bare pointer and its text is not copied, so it must point to text
// that outlives the table, as string literals do.
struct Picture {
    const char *themeName;            // the freedesktop standard name, or a Breeze name
    QStyle::StandardPixmap fallback;  // when the theme has none
};

const QHash<QString, Picture> &pictures()
{
    // Built at the first call and then shared read-only. A caption must equal its key exactly once
    // the bracket is cut, so renaming a button means renaming its entry here too, or it drops to
    // the plain file picture.
    static const QHash<QString, Picture> byCaption = {
        // Toolbar and picture-button commands.
        {QStringLiteral("增加"), {"list-add", QStyle::SP_FileDialogNewFolder}},
        {QStringLiteral("添加"), {"list-add", QStyle::SP_FileDialogNewFolder}},
        {QStringLiteral("修改"), {"document-edit", QStyle::SP_FileDialogDetailedView}},
        {QStringLiteral("删除"), {"edit-delete", QStyle::SP_TrashIcon}},
        {QStringLiteral("保存"), {"document-save", QStyle::SP_DialogSaveButton}},
        {QStringLiteral("打印"), {"document-print", QStyle::SP_FileIcon}},
        {QStringLiteral("退出"), {"application-exit", QStyle::SP_DialogCloseButton}},
        {QStringLiteral("返回"), {"go-previous", QStyle::SP_ArrowBack}},
        {QStringLiteral("查询"), {"edit-find", QStyle::SP_FileDialogContentsView}},
        {QStringLiteral("退货"), {"edit-undo", QStyle::SP_ArrowBack}},
        {QStringLiteral("读卡"), {"media-flash", QStyle::SP_DriveFDIcon}},
        {QStringLiteral("发卡"), {"contact-new", QStyle::SP_FileDialogNewFolder}},
        {QStringLiteral("挂失"), {"object-locked", QStyle::SP_MessageBoxWarning}},
        {QStringLiteral("初始化"), {"view-refresh", QStyle::SP_BrowserReload}},
        {QStringLiteral("充值"), {"wallet-open", QStyle::SP_ArrowUp}},
        {QStringLiteral("积分兑换"), {"emblem-favorite", QStyle::SP_DialogYesButton}},
        {QStringLiteral("积分修改"), {"document-edit", QStyle::SP_FileDialogDetailedView}},
        {QStringLiteral("礼品管理"), {"package-x-generic", QStyle::SP_DirIcon}},
        // The checkout's buttons.
        {QStringLiteral("数量"), {"accessories-calculator", QStyle::SP_FileDialogListView}},
        {QStringLiteral("取消"), {"edit-clear-all", QStyle::SP_DialogResetButton}},
        {QStringLiteral("设置"), {"configure", QStyle::SP_FileDialogDetailedView}},
        {QStringLiteral("开钱箱"), {"view-financial-account-cash", QStyle::SP_DialogOpenButton}},
        {QStringLiteral("结账"), {"dialog-ok-apply", QStyle::SP_DialogApplyButton}},
        {QStringLiteral("密码验证"), {"dialog-password", QStyle::SP_MessageBoxQuestion}},
        // The main window's buttons.
        {QStringLiteral("前台营业"), {"view-barcode", QStyle::SP_ComputerIcon}},
        {QStringLiteral("存货管理"), {"package-x-generic", QStyle::SP_DirIcon}},
        {QStringLiteral("会员管理"), {"system-users", QStyle::SP_DirHomeIcon}},
        {QStringLiteral("收银管理"), {"office-chart-bar", QStyle::SP_FileDialogContentsView}},
        {QStringLiteral("系统管理"), {"preferences-system", QStyle::SP_DesktopIcon}},
        {QStringLiteral("商品资料"), {"view-list-details", QStyle::SP_FileDialogDetailedView}},
        {QStringLiteral("商品入库"), {"document-import", QStyle::SP_ArrowDown}},
        {QStringLiteral("出入库明细账"), {"x-office-spreadsheet", QStyle::SP_FileDialogContentsView}},
        {QStringLiteral("商品分类"), {"view-list-text", QStyle::SP_FileDialogListView}},
        {QStringLiteral("供应商管理"), {"x-office-address-book", QStyle::SP_DirOpenIcon}},
        {QStringLiteral("库存信息"), {"view-statistics", QStyle::SP_FileDialogInfoView}},
        {QStringLiteral("营业日报表"), {"office-report", QStyle::SP_FileDialogContentsView}},
        {QStringLiteral("销售明细表"), {"view-financial-list", QStyle::SP_FileDialogListView}},
        {QStringLiteral("充值记录"), {"view-calendar-list", QStyle::SP_FileDialogListView}},
        {QStringLiteral("消费明细"), {"view-financial-list", QStyle::SP_FileDialogListView}},
        {QStringLiteral("积分管理"), {"emblem-favorite", QStyle::SP_DialogYesButton}},
        {QStringLiteral("操作员管理"), {"user-identity", QStyle::SP_DirHomeIcon}},
        {QStringLiteral("数据库备份"), {"document-export", QStyle::SP_DialogSaveButton}},
        {QStringLiteral("还原数据库"), {"folder-download", QStyle::SP_DialogOpenButton}},
        {QStringLiteral("服务器配置"), {"network-server", QStyle::SP_DriveNetIcon}},
        {QStringLiteral("基本资料"), {"document-properties", QStyle::SP_FileDialogInfoView}},
        {QStringLiteral("会员卡初始密码"), {"dialog-password", QStyle::SP_MessageBoxQuestion}},
        {QStringLiteral("清除所有数据"), {"edit-clear-all", QStyle::SP_DialogDiscardButton}},
    };
    return byCaption;
}

// The desktop's theme when it has the standard pictures, else Breeze, chosen once per process.
void chooseTheme()
{
    // The initialiser of a static local runs once, so later calls pass straight through. The value
    // is true on both paths and tells nothing; it only gives the run-once code a place.
    static const bool chosen = [] {
        // One common icon serves as the probe: a theme that has it is kept as it is, and Breeze is
        // set only when it is missing.
        if (!QIcon::fromTheme(QStringLiteral("document-save")).isNull())
            return true;
        // Without a desktop (offscreen, a bare X server) Qt looks in its resources only.
        QStringList paths = QIcon::themeSearchPaths();
        // Folders already in the list are skipped and new ones go to the end, so the paths Qt had
        // keep their precedence.
        for (const QString &folder :
             QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory))
            if (!paths.contains(folder))
                paths.append(folder);
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(QStringLiteral("breeze"));
        return true;
    }();
    Q_UNUSED(chosen);
}

QString withoutKey(const QString &caption)
{
    // The bracket must come after at least one character. "数量(F2)" has it at position 2 and gives
    // "数量"; "保存" has none (-1) and stays whole; a caption that starts with a bracket also stays
    // whole instead of becoming empty.
    const qsizetype bracket = caption.indexOf(QLatin1Char('('));
    return (bracket > 0 ? caption.left(bracket) : caption).trimmed();
}

} // namespace

QIcon captionIcon(const QString &caption)
{
    // Must come before fromTheme below, which searches whatever theme is set at that moment.
    chooseTheme();
    const auto found = pictures().constFind(withoutKey(caption));
    // A caption that is not in the table is no error: it gets a row without a theme name whose
    // substitute is the plain file icon.
    const Picture picture = found != pictures().constEnd() ? *found : Picture{"", QStyle::SP_FileIcon};
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(picture.themeName));
    return themed.isNull() ? QApplication::style()->standardIcon(picture.fallback) : themed;
}

QPushButton *pictureButton(const QString &name, const QString &caption, QWidget *parent)
{
    // The caption goes onto the button whole, key included; only the icon lookup drops the key.
    // The parent owns the button and deletes it.
    auto *button = new QPushButton(captionIcon(caption), caption, parent);
    button->setObjectName(name);
    button->setIconSize(QSize(24, 24));
    button->setMinimumSize(72, 40);
    return button;
}

} // namespace platform::ui
