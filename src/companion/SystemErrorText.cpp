#include "companion/SystemErrorText.h"

#include <cerrno>
#include <cstring>

QString SystemErrorText(int err) {
    switch (err) {
    case ENOENT:
        return QStringLiteral("ファイルまたはフォルダーが見つかりません");
    case EACCES:
    case EPERM:
        return QStringLiteral("読み取りの許可がありません");
    case EISDIR:
        return QStringLiteral("ファイルではなくフォルダーです");
    case ENOTDIR:
        return QStringLiteral("途中のフォルダーがフォルダーではありません");
    case ENAMETOOLONG:
        return QStringLiteral("名前が長すぎます");
    case ELOOP:
        return QStringLiteral("リンクが循環しています");
    case EIO:
        return QStringLiteral("読み取り中に装置のエラーが起きました");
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
    return QStringLiteral("システムのエラー %1（%2）")
        .arg(err)
        .arg(QString::fromLocal8Bit(std::strerror(err)));
}
