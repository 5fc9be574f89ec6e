#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

class QAbstractButton;
class frmCtl;

// The control panel from the keyboard. A key clicks its button, so it does
// exactly what a click does and nothing while the button is disabled; the
// button's tooltip names the key. The route and section lists keep the
// digits, the arrow keys, Home and End, so no key here is one of those.
struct PanelKey {
    QList<QKeySequence> keys;
    QString keyName; // as the tooltip writes it
    QString what;    // the tooltip's text before the key
    // The buttons the tooltip goes on; the first one the key clicks, except
    // for the route set, whose button is that of the panel in front.
    std::function<QList<QAbstractButton*>(frmCtl&)> buttons;
    std::function<QAbstractButton*(frmCtl&)> target;
};

const QList<PanelKey>& PanelKeys();

// Makes the keys window-wide shortcuts of the panel and writes the tooltips.
void InstallPanelKeys(frmCtl& window);
