/*
 * Ties shortcuts to the panel's buttons in one table and turns each row into a window action and
 * tooltips. The rows hold functions that look their buttons up in a given window, so the table is
 * built once, without a window. Installing must wait until the window's buttons exist, because the
 * tooltips are set at once; the button to click is looked up anew at each key press.
 */
#include "ctl/CtlKeys.h"

#include "ctl/frmCtl.h"

#include <QAction>
#include <QCheckBox>

namespace {

using Buttons = QList<QAbstractButton*>;

PanelKey key(QList<QKeySequence> keys, const char* name, const QString& what,
             std::function<Buttons(frmCtl&)> buttons,
             std::function<QAbstractButton*(frmCtl&)> target = {}) {
    // Without a target of its own a row clicks its first button; value(0) gives null for an empty
    // list, which the triggered handler checks for.
    if (!target)
        target = [buttons](frmCtl& w) { return buttons(w).value(0); };
    return {std::move(keys), QLatin1String(name), what, std::move(buttons), std::move(target)};
}

} // namespace

const QList<PanelKey>& PanelKeys() {
    static const QList<PanelKey> keys = {
        key({Qt::Key_PageDown}, "PageDown", QStringLiteral("データ送り"),
            [](frmCtl& w) { return Buttons{w.Command2[1]}; }),
        key({Qt::Key_PageUp}, "PageUp", QStringLiteral("データ戻し"),
            [](frmCtl& w) { return Buttons{w.Command2[0]}; }),
        key(
            {Qt::Key_Return, Qt::Key_Enter}, "Enter", QStringLiteral("系統設定"),
            [](frmCtl& w) {
                return Buttons{w.Command1[0], w.Command1[1]};
            },
            [](frmCtl& w) {
                // Both reset buttons carry the tooltip, but only the one on the front panel is
                // clicked: FrontPanel() 1 picks Command1[1].
                return static_cast<QAbstractButton*>(
                    w.Command1[static_cast<size_t>(w.panel().FrontPanel())]);
            }),
        key({Qt::Key_Delete}, "Delete", QStringLiteral("表示消去"),
            [](frmCtl& w) { return Buttons{w.Check1}; }),
        key({Qt::Key_L}, "L", QStringLiteral("深夜料金"),
            [](frmCtl& w) { return Buttons{w.Check2}; }),
        key({Qt::Key_F5}, "F5", QStringLiteral("アナウンス戻し"),
            [](frmCtl& w) { return Buttons{w.cmdTapeBack}; }),
        key({Qt::Key_F6}, "F6", QStringLiteral("アナウンス送り"),
            [](frmCtl& w) { return Buttons{w.cmdTapeNext}; }),
        key({Qt::Key_F7}, "F7", QStringLiteral("アナウンス停止"),
            [](frmCtl& w) { return Buttons{w.cmdTapeStop}; }),
        key({Qt::Key_F8}, "F8", QStringLiteral("音声の調節"),
            [](frmCtl& w) { return Buttons{w.cmdTapeSet}; }),
    };
    return keys;
}

void InstallPanelKeys(frmCtl& window) {
    for (const PanelKey& k : PanelKeys()) {
        auto* action = new QAction(k.what, &window);
        action->setShortcuts(k.keys);
        // Also while a list or a slider has the focus: they do not use these keys.
        action->setShortcutContext(Qt::WindowShortcut);
        // The target function is copied into the handler; the window is the connection's context
        // and the action's parent, so the reference does not outlive it.
        QObject::connect(action, &QAction::triggered, &window, [&window, target = k.target] {
            if (QAbstractButton* b = target(window))
                b->click(); // does nothing while the button is disabled
        });
        window.addAction(action);
        for (QAbstractButton* b : k.buttons(window))
            b->setToolTip(QStringLiteral("%1 [%2]").arg(k.what, k.keyName));
    }
}
