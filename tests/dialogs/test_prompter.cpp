#include "dialogs/QtJapanese.h"
#include "dialogs/WidgetPrompter.h"
#include "support/LanguageGuard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct SeenBox {
    QWidget* owner = nullptr;
    QStringList buttons;
};

// Asks a yes/no question and, while its box is up, notes the box's owner
// and button texts, then answers with the box's No button.
SeenBox askAndLook(WidgetPrompter& prompter) {
    SeenBox seen;
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen.owner = box->parentWidget();
        for (QAbstractButton* b : box->buttons())
            seen.buttons << b->text();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(prompter.ask(QStringLiteral("t"), QStringLiteral("q"), Prompter::Buttons::YesNo,
                           Prompter::Icon::Question),
              Prompter::Answer::No);
    seen.buttons.sort();
    return seen;
}

TEST(WidgetPrompter, TheBoxOpensOverTheWindowTheUserIsIn) {
    QWidget panel, display;
    panel.show();
    display.show();
    WidgetPrompter prompter(&panel);

    // Nothing of ours has the focus: the panel, where the actions start.
    EXPECT_EQ(askAndLook(prompter).owner, &panel);

    display.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&display));
    EXPECT_EQ(askAndLook(prompter).owner, &display);

    // A window that went away is no place for a box.
    display.hide();
    QApplication::processEvents();
    EXPECT_EQ(askAndLook(prompter).owner, &panel);
}

TEST(QtJapanese, StandardButtonsReadJapanese) {
    LanguageGuard language;
    ASSERT_TRUE(QtJapanese::install(*qApp)) << QtJapanese::searchPath().join(u' ').toStdString();
    WidgetPrompter prompter;
    EXPECT_EQ(askAndLook(prompter).buttons,
              (QStringList{QStringLiteral("いいえ(&N)"), QStringLiteral("はい(&Y)")}));
}

TEST(QtJapanese, WithoutTheFilesTheButtonsStayEnglishAndNothingIsSaid) {
    LanguageGuard language;
    EXPECT_FALSE(QtJapanese::install(*qApp, {QStringLiteral("/nonexistent")}));
    WidgetPrompter prompter;
    EXPECT_EQ(askAndLook(prompter).buttons,
              (QStringList{QStringLiteral("&No"), QStringLiteral("&Yes")}));
}

} // namespace
