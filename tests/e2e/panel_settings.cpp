// Writes a settings file whose backlight shows the user panel PICTURE in
// every mode, for the end-to-end run of a broken panel picture.
#include "settings/SettingsFile.h"

#include <QDate>
#include <QFile>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: e2e_panel_settings OUT.in4 PICTURE\n", stderr);
        return 2;
    }
    const QString picture = QString::fromLocal8Bit(argv[2]);
    OptionValues v(QDate(2026, 12, 20));
    for (OptId id : {OptId::Option3_1, OptId::Option3_6, OptId::Option3_2, OptId::Option3_5})
        v.select(id);
    for (OptId id : {OptId::txtSelectPanel_0, OptId::txtSelectPanel_1, OptId::txtSelectPanel_2})
        v.setText(id, picture);
    SettingsRecords r;
    r.options = OptionRecord::from(v);
    // The panel's sliders as a first start leaves them: a scroll speed of 0
    // is out of range and would end the load with a second, unrelated box.
    r.ctrl.ScrollSpeed = 1;
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::WriteOnly) || f.write(encodeSettings(r)) < 0 || !f.flush()) {
        std::fputs("e2e_panel_settings: cannot write the settings file\n", stderr);
        return 1;
    }
    return 0;
}
