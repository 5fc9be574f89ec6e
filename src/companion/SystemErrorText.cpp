/*
 * Turns errno values and file modes into Japanese phrases for the user. Codes that mean the same
 * to a user share one phrase, and a code without its own shows its number and the C library's
 * text.
 */
#include "companion/SystemErrorText.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

QString SystemErrorText(int err) {
    switch (err) {
    case ENOENT:
        return QStringLiteral("ファイルまたはフォルダーが見つかりません");
    case EACCES:
    case EPERM:
        return QStringLiteral("アクセスの許可がありません");
    case EISDIR:
        return QStringLiteral("ファイルではなくフォルダーです");
    case ENOTDIR:
        return QStringLiteral("途中のフォルダーがフォルダーではありません");
    case ENAMETOOLONG:
        return QStringLiteral("名前が長すぎます");
    case ELOOP:
        return QStringLiteral("リンクが循環しています");
    case EIO:
        return QStringLiteral("入出力中に装置のエラーが起きました");
    case ENOSPC:
        return QStringLiteral("ディスクの空きが足りません");
    case EDQUOT:
        return QStringLiteral("ディスクの使用量の上限を超えました");
    case EFBIG:
        return QStringLiteral("ファイルが大きすぎます");
    case EROFS:
        return QStringLiteral("読み取り専用のファイルシステムです");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("使用中です");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("開いているファイルが多すぎます");
    case ENOMEM:
        return QStringLiteral("メモリーが足りません");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("装置がありません");
    default:
        break;
    }
    // The number goes in first and the library's text last, so a percent sign in that text is not
    // taken for a placeholder. strerror answers in the locale's encoding, hence fromLocal8Bit.
    return QStringLiteral("システムのエラー %1（%2）")
        .arg(err)
        .arg(QString::fromLocal8Bit(std::strerror(err)));
}

// Takes st_mode whole, as the S_IS macros look only at the type bits. Call it after S_ISREG has
// failed: a regular file would get the last phrase as well.
QString NotRegularFileText(unsigned mode) {
    if (S_ISDIR(mode))
        return SystemErrorText(EISDIR);
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("ファイルではなく装置です");
    if (S_ISFIFO(mode))
        return QStringLiteral("ファイルではなく FIFO です");
    if (S_ISSOCK(mode))
        return QStringLiteral("ファイルではなくソケットです");
    return QStringLiteral("通常のファイルではありません");
}
