#pragma once

#include <QString>

// Every message the user sees goes through a Prompter, so that tests can
// read the message and give the answer a user would.
class Prompter {
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    enum class Buttons { Ok, YesNo };
    enum class Answer { Ok, Yes, No };

    virtual ~Prompter() = default;
    virtual Answer ask(const QString& title, const QString& text, Buttons buttons, Icon icon) = 0;

    // The application title of message boxes that have none of their own.
    static QString appTitle() { return QStringLiteral("ミルネRid4"); }

    // A plain message: OK only, no icon, the application title.
    void message(const QString& text) { ask(appTitle(), text, Buttons::Ok, Icon::None); }
};
