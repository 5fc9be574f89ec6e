// The readings' steps on the route's words file when something else writes
// it too: nothing another program wrote is lost by an undo or a redo.
#include "ReadingsModel.h"
#include "RouteModel.h"

#include "companion/Cp932.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace edit;

namespace {

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

std::string bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(none)");
}

struct Steps : ::testing::Test {
    void SetUp() override {
        std::vector<hy3::Record> v(2);
        v[0].name = Cp932::encode(QStringLiteral("駅前")).value();
        v[1].name = Cp932::encode(QStringLiteral("港町")).value();
        route.reset(v);
        path = dir.filePath("7-words.txt");
        readings.setWordsFile(path);
    }
    QTemporaryDir dir;
    QString path;
    RouteModel route;
    // No reader: the steps are the words file's alone.
    ReadingsModel readings{route, nullptr};
};

} // namespace

TEST_F(Steps, UndoneOverAnotherProgramsChangeTheyTakeBackOnlyTheirOwnLine) {
    write(path, "駅前,えきまえ\n");
    ASSERT_TRUE(readings.setReadings({{1, QStringLiteral("みなとまち")}}));
    EXPECT_EQ(bytesOf(path), "駅前,えきまえ\n港町,みなとまち\n");
    write(path, "駅前,えきまえ\n港町,みなとまち\n終点,しゅうてん\n");
    route.undoStack().undo();
    EXPECT_EQ(bytesOf(path), "駅前,えきまえ\n終点,しゅうてん\n");
    route.undoStack().redo();
    EXPECT_EQ(bytesOf(path), "駅前,えきまえ\n終点,しゅうてん\n港町,みなとまち\n");

    // A file that was not there goes again with the step, unless something
    // else was written to it since.
    QFile::remove(path);
    ASSERT_TRUE(readings.setReadings({{0, QStringLiteral("えきのまえ")}}));
    route.undoStack().undo();
    EXPECT_FALSE(QFile::exists(path));
    route.undoStack().redo();
    write(path, "駅前,えきのまえ\n# mine\n");
    route.undoStack().undo();
    EXPECT_EQ(bytesOf(path), "# mine\n");
}

TEST_F(Steps, AWordsFileThatCannotBeReadIsRefusedAndNoStep) {
    ASSERT_TRUE(QDir().mkdir(path));
    QString why;
    EXPECT_FALSE(readings.setReadings({{1, QStringLiteral("みなとまち")}}, &why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("7-words.txt を読めません"))) << why.toStdString();
    EXPECT_EQ(route.undoStack().count(), 0);
}
