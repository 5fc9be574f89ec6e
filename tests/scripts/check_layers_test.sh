#!/usr/bin/env bash
# The rooms' check on a small tree of its own, with a table shaped like the
# one the configuration writes: the tree as it is passes, and each kind of
# wrong include, added alone, fails with a message naming it.
set -u
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# The base tree: one file per target used below, every include allowed.
base=$work/base
mkdir -p "$base"/src/{companion,settings,fare,display,ctl,options,sound,ticket,app} \
         "$base"/tools/{tool,feed} "$base"/tests/fare "$base"/qt/QtWidgets
touch "$base"/qt/QtWidgets/QWidget
for f in companion/Cp932 settings/OptionValues fare/Ports fare/RouteOps display/Form1 \
         display/ChimeiLayout ctl/frmCtl options/frmOption sound/KTape ticket/TicketHost app/Program; do
    touch "$base/src/$f.h"
done
touch "$base"/tools/tool/Lint.h "$base"/tools/tool/Csv.h "$base"/tools/feed/Feed.h
printf '#include "tool/Csv.h"\n' >"$base"/tools/feed/Feed.cpp
printf '#include "companion/Cp932.h"\n#include <QString>\n' >"$base"/src/settings/OptionValues.cpp
printf '#include "fare/Ports.h"\n#include "settings/OptionValues.h"\n' >"$base"/src/fare/RouteOps.cpp
printf '#include "fare/Ports.h"\n#include "display/ChimeiLayout.h"\n#include <QWidget>\n' \
    >"$base"/src/display/Form1.cpp
printf '#include "settings/OptionValues.h"\n#include <QFont>\n' >"$base"/src/display/ChimeiLayout.cpp
printf '#include "fare/RouteOps.h"\n#include <QtWidgets/QPushButton>\n' >"$base"/src/ctl/frmCtl.cpp
printf '#include "fare/Ports.h"\n' >"$base"/src/sound/KTape.cpp
printf '#include "display/Form1.h"\n#include "ctl/frmCtl.h"\n' >"$base"/src/app/Program.cpp
printf '#include "Csv.h"\n#include "display/ChimeiLayout.h"\n' >"$base"/tools/tool/Lint.cpp
printf '#include "app/Program.h"\n#include "support/Local.h"\n' >"$base"/tests/fare/test_x.cpp
# The two gates open files; elsewhere what only looks like an open passes,
# and tests open what they like.
printf 'int fd = ::open(native, O_RDONLY);\n' >"$base"/src/companion/UserFile.cpp
printf 'const int fd = ::mkostemp(temp.data(), O_CLOEXEC);\n' >"$base"/src/companion/AtomicWriter.cpp
cat >>"$base"/src/sound/KTape.cpp <<'EOF'
// QSettings would read it with QFile, which a FIFO hangs; ::open( is the gate's.
const QByteArray name = QFile::encodeName(path);
static std::unique_ptr<Feed> open(const std::string& path, int flags);
auto feed = gtfs::Feed::open(name); host.open(); library_->open(O_RDONLY);
zip_file_t* f = zip_fopen_index(zip_, index, 0); Mix_LoadWAV_RW(rw, 0);
say("cannot fopen(x) or ::open(y)"); QChar quote('"'); QString q = "\"QFile f(x)\"";
EOF
printf 'FILE* f = fopen(path, "rb");\nstd::ifstream in(path);\nQFile f(path);\n' \
    >"$base"/tests/fare/test_y.cpp
# Each target names what it uses itself (NAMED), and of that what its
# headers use (PUBLIC); the rest it reaches only through those.
cat >"$base"/layers.table <<EOF
widgets-dir $base/qt/QtWidgets
unit rid_companion src/companion no * - -
unit rid_settings src/settings no * rid_companion rid_companion
unit rid_fare_ports src/fare no Ports - -
unit rid_fare src/fare no * rid_fare_ports,rid_settings rid_fare_ports,rid_settings
unit rid_display_gui src/display no ChimeiLayout rid_settings -
unit rid_display src/display yes * rid_display_gui,rid_fare_ports rid_display_gui
unit rid_ctl src/ctl yes * rid_fare -
unit rid_options src/options yes * rid_settings rid_settings
unit rid_sound src/sound no * rid_fare_ports -
unit rid_ticket src/ticket no * rid_settings rid_settings
unit rid_app src/app yes * rid_display,rid_ctl rid_display
unit rid_csv tools/tool no Csv rid_fare -
unit rid_lint tools/tool no Lint rid_csv,rid_display_gui -
unit rid_feed tools/feed no * rid_csv,rid_fare rid_fare
EOF

# check NAME RC PATTERN [ARGS...]: the check of tree NAME (with ARGS before
# its root) exits RC and, when it fails, says PATTERN.
check() {
    local name=$1 want=$2 pattern=$3 out rc
    shift 3
    out=$(bash "$script" --table "$work/$name/layers.table" "$@" "$work/$name" 2>&1)
    rc=$?
    if [[ $rc -ne $want ]] || { [[ $want -ne 0 ]] && ! grep -qF -- "$pattern" <<<"$out"; }; then
        echo "FAIL $name $*: exit $rc, wanted $want with \"$pattern\"; said:"
        echo "$out"
        status=1
    else
        echo "ok   $name $*"
    fi
}

# variant NAME FILE LINE: the base tree with LINE appended to FILE.
variant() {
    cp -r "$base" "$work/$1"
    sed -i "s|$base|$work/$1|" "$work/$1/layers.table"
    printf '%s\n' "$3" >>"$work/$1/$2"
}

check base 0 ""

# name | file | added line | what the check must say
while IFS='|' read -r name file line said; do
    variant "$name" "$file" "$line"
    check "$name" 1 "$said"
done <<'EOF'
climb|src/fare/RouteOps.cpp|#include "../display/Form1.h"|src/fare/RouteOps.cpp:3: include "../display/Form1.h" climbs out of its folder
climbroot|tests/fare/test_x.cpp|#include "../../src/fare/Ports.h"|tests/fare/test_x.cpp:3: include "../../src/fare/Ports.h" climbs
farewidgets|src/fare/RouteOps.cpp|#include <QtWidgets/QWidget>|rid_fare may not use Qt Widgets (<QtWidgets/QWidget>)
settingswidgets|src/settings/OptionValues.cpp|#include <QWidget>|rid_settings may not use Qt Widgets (<QWidget>)
guiwidgets|src/display/ChimeiLayout.cpp|#include <QWidget>|rid_display_gui may not use Qt Widgets
upward|src/fare/RouteOps.cpp|#include "display/Form1.h"|src/fare/RouteOps.cpp:3: rid_fare may not include display/Form1.h, which is rid_display's
ctlsound|src/ctl/frmCtl.cpp|#include "sound/KTape.h"|rid_ctl may not include sound/KTape.h, which is rid_sound's
ctlticket|src/ctl/frmCtl.h|#include "ticket/TicketHost.h"|src/ctl/frmCtl.h:1: rid_ctl may not include ticket/TicketHost.h
displayctl|src/display/Form1.cpp|#include "ctl/frmCtl.h"|rid_display may not include ctl/frmCtl.h, which is rid_ctl's
optionsdisplay|src/options/frmOption.h|#include "display/Form1.h"|rid_options may not include display/Form1.h
beyondports|src/sound/KTape.cpp|#include "fare/RouteOps.h"|rid_sound may not include fare/RouteOps.h, which is rid_fare's
portsup|src/fare/Ports.h|#include "settings/OptionValues.h"|rid_fare_ports may not include settings/OptionValues.h
splitpart|src/display/ChimeiLayout.h|#include "display/Form1.h"|rid_display_gui may not include display/Form1.h, which is rid_display's
angled|src/display/Form1.h|#include <app/Program.h>|rid_display may not include app/Program.h
plain|src/fare/RouteOps.cpp|#include "Ports.h"|src/fare/RouteOps.cpp:3: include "Ports.h" by its room's path
toolsibling|tools/tool/Csv.h|#include "Lint.h"|tools/tool/Csv.h:1: rid_csv may not include Lint.h, which is rid_lint's
toolroom|tools/tool/Lint.cpp|#include "display/Form1.h"|rid_lint may not include display/Form1.h
nosuch|src/app/Program.cpp|#include "fare/Nowhere.h"|"fare/Nowhere.h" is no header of the tree
posix|src/fare/RouteOps.cpp|    const int fd = ::open(path, O_RDONLY);|src/fare/RouteOps.cpp:3: opens a file itself (::open)
posixplain|src/sound/KTape.cpp|int fd = open(name.constData(), O_RDONLY);|opens a file itself (open)
posixat|src/ctl/frmCtl.cpp|int fd = ::openat(dir, name, 0);|opens a file itself (::openat)
stdio|tools/tool/Lint.cpp|FILE* f = std::fopen(p, "rb");|tools/tool/Lint.cpp:3: opens a file itself (std::fopen)
temp|src/app/Program.cpp|int fd = mkstemp(name);|opens a file itself (mkstemp)
stream|src/settings/OptionValues.cpp|std::ifstream in(path.toStdString());|opens a file itself (std::ifstream)
qfile|src/display/Form1.cpp|    QFile f(path);|src/display/Form1.cpp:4: opens a file itself (QFile)
qfilenew|src/display/ChimeiLayout.cpp|auto* f = new QFile(path);|opens a file itself (QFile)
qsave|src/display/ChimeiLayout.cpp|QSaveFile out(path);|opens a file itself (QSaveFile)
qsettings|src/sound/KTape.cpp|QSettings ini(path, QSettings::IniFormat);|opens a file itself (QSettings)
sdl|src/sound/KTape.cpp|SDL_RWops* rw = SDL_RWFromFile(p, "rb");|opens a file itself (SDL_RWFromFile)
zip|tools/tool/Lint.cpp|zip_t* z = zip_open(p, ZIP_RDONLY, &code);|opens a file itself (zip_open)
through|src/ctl/frmCtl.cpp|#include "settings/OptionValues.h"|src/ctl/frmCtl.cpp:3: rid_ctl may not include settings/OptionValues.h, which is rid_settings's: rid_ctl reaches rid_settings only through another
throughports|src/ctl/frmCtl.h|#include "fare/Ports.h"|rid_ctl reaches rid_fare_ports only through another
throughtool|tools/tool/Lint.cpp|#include "fare/RouteOps.h"|rid_lint reaches rid_fare only through another
throughlow|src/display/Form1.cpp|#include "companion/Cp932.h"|rid_display reaches rid_companion only through another
privateheader|src/display/ChimeiLayout.h|#include "settings/OptionValues.h"|src/display/ChimeiLayout.h:1: a header of rid_display_gui may include only what rid_display_gui names PUBLIC_DEPENDS, and rid_settings is not among them
privateheaderapp|src/app/Program.h|#include "ctl/frmCtl.h"|a header of rid_app may include only what rid_app names PUBLIC_DEPENDS, and rid_ctl is not
toolplain|tools/feed/Feed.h|#include "Csv.h"|tools/feed/Feed.h:1: include "Csv.h" by its folder's path ("tool/Csv.h")
toolother|tools/feed/Feed.cpp|#include "tool/Lint.h"|rid_feed may not include tool/Lint.h, which is rid_lint's
gateheader|src/companion/Cp932.h|inline int raw(const char* p) { return ::open(p, 0); }|src/companion/Cp932.h:1: opens a file itself
EOF

variant newroom src/companion/Cp932.h ""
mkdir -p "$work"/newroom/src/gadgets
check newroom 1 "src/gadgets: folder without a room"

# A target's own check looks at its own files only, so that each room's build
# stops on its own wrong include and on no other's.
variant own src/display/Form1.cpp '#include "ctl/frmCtl.h"'
check own 0 "" --unit rid_fare
check own 0 "" --unit rid_display_gui
check own 1 "src/display/Form1.cpp:4: rid_display may not include ctl/frmCtl.h" --unit rid_display
check own 2 "rid_nothing is not in the rooms' table" --unit rid_nothing
variant ownopen src/fare/RouteOps.cpp 'QFile f(path);'
check ownopen 1 "src/fare/RouteOps.cpp:3: opens a file itself (QFile)" --unit rid_fare
check ownopen 0 "" --unit rid_fare_ports
check ownopen 0 "" --unit rid_display
rm "$work"/own/layers.table
check own 2 "no rooms' table at"

exit $status
