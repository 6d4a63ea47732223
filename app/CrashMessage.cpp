/*
 * Builds the title, the HTML body and the translation-file path for the crash message box; both
 * texts go through Qt translation under the "CrashMessage" context.
 */
#include "app/CrashMessage.h"

#include "common/AppSettings.h"

#include <QCoreApplication>
#include <QFileInfo>

QString crashMessageTitle()
{
    return QCoreApplication::translate("CrashMessage", "程序意外崩溃");
}

QString crashMessageText(const QString& code, const QString& address)
{
    // The values arrive on a command line; escape them so they cannot inject markup.
    return QCoreApplication::translate("CrashMessage",
                                       "<FONT size=2><div><b>对于发生的错误，表示诚挚的歉意。</b><br/></div>"
                                       "<div>错误代码：%1</div><div>错误地址：%2</div></FONT>")
        .arg(code.toHtmlEscaped(), address.toHtmlEscaped());
}

QString crashMessageTranslation(const QString& programFolder)
{
    // Empty for the "zh" start language, or when lang/nerioviewer_<code>.qm does not exist under
    // programFolder.
    const QString code = AppSettings().startLanguage();
    const QString file = programFolder + QStringLiteral("/lang/nerioviewer_") + code + QStringLiteral(".qm");
    return code != QLatin1String("zh") && QFileInfo::exists(file) ? file : QString();
}
